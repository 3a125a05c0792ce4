#include "vavo/util/ZErevor.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

#include "vavo/solver/HgTimer.hpp"
#include "vavo/util/HgSparseMatrix.hpp"

namespace vavo {

namespace {
constexpr int kUrSpare = 5;

// Positions of the factorization clocks that the builds and solves start and stop; with no clock
// list handed over each is one pointer test.
enum : int {
  kClockInvert = 0, kClockInvertSimple = 1, kClockInvertKernel = 2, kClockInvertDeficient = 3, kClockInvertFinish = 4,
  kClockFtran = 5, kClockFtranLower = 6, kClockFtranLowerApf = 7, kClockFtranLowerSps = 9, kClockFtranLowerHyper = 10,
  kClockFtranUpper = 11, kClockFtranUpperFt = 12, kClockFtranUpperMpf = 13, kClockFtranUpperSps0 = 15,
  kClockFtranUpperHyper0 = 18, kClockFtranUpperPf = 24, kClockBtran = 25, kClockBtranLower = 26,
  kClockBtranLowerSps = 28, kClockBtranLowerHyper = 29, kClockBtranLowerApf = 30, kClockBtranUpper = 31,
  kClockBtranUpperPf = 32, kClockBtranUpperSps = 34, kClockBtranUpperHyper = 35, kClockBtranUpperFt = 36,
  kClockBtranUpperMpf = 37, kClockReinvert = 38
};
inline void clockStart(HgTimerClock* clocks, int position) {
  if (clocks != nullptr) clocks->timer_pointer_->start(clocks->clock_[position]);
}
inline void clockStop(HgTimerClock* clocks, int position) {
  if (clocks != nullptr) clocks->timer_pointer_->stop(clocks->clock_[position]);
}
struct ClockScope {
  ClockScope(HgTimerClock* c, int p) : clocks(c), position(p) { clockStart(clocks, position); }
  ~ClockScope() { clockStop(clocks, position); }
  HgTimerClock* clocks;
  int position;
};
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

void ZErevor::setupGeneral(int num_col_, int num_row_, int num_basic_, const int* a_start_, const int* a_index_,
                           const double* a_value_, int* basic_index_, double threshold, double tolerance,
                           int debug_level_, const HgLogOptions* log_options_, bool, int update_method_) {
  num_col = num_col_;
  num_row = num_row_;
  num_basic = num_basic_;
  inverse_num_row = num_row > 0 ? 1.0 / num_row : 0.0;
  a_start = a_start_;
  a_index = a_index_;
  a_value = a_value_;
  a_matrix_valid = true;
  basic_index = basic_index_;
  pivot_threshold = std::isnan(threshold) ? kMinPivotThreshold
                                          : std::min(std::max(threshold, kMinPivotThreshold), kMaxPivotThreshold);
  pivot_tolerance = std::isnan(tolerance) ? 0.0 : std::min(std::max(tolerance, 0.0), 1.0);
  debug_level = debug_level_;
  time_limit = kHgInf;
  // The factor logs through its own copy of the caller's three log values.
  log_settings = std::make_shared<LogSettings>();
  log_options.clear();
  if (log_options_ != nullptr) {
    log_options = *log_options_;
    if (log_options_->output_flag != nullptr) log_settings->output_flag = *log_options_->output_flag;
    if (log_options_->log_to_console != nullptr) log_settings->log_to_console = *log_options_->log_to_console;
    if (log_options_->log_dev_level != nullptr) log_settings->log_dev_level = *log_options_->log_dev_level;
  } else {
    log_settings->output_flag = false;
    log_settings->log_to_console = true;
    log_settings->log_dev_level = 0;
  }
  log_options.output_flag = &log_settings->output_flag;
  log_options.log_to_console = &log_settings->log_to_console;
  log_options.log_dev_level = &log_settings->log_dev_level;
  update_method = update_method_;
  refactor_info.clear();
  // Room for the densest g columns of A and a diagonal: count the columns by their length.
  const int g = std::max(num_row, num_basic);
  iwork.assign(num_row + 1, 0);
  for (int j = 0; j < num_col; j++) iwork[std::min(a_start[j + 1] - a_start[j], num_row)]++;
  int counted = 0, entries = 0;
  for (int c = num_row; c >= 0 && counted < g; c--) {
    counted += iwork[c];
    entries += c * iwork[c];
  }
  basis_matrix_limit_size = g + entries;
  b_var.assign(g, -1);
  b_start.assign(g + 1, 0);
  b_index.reserve(basis_matrix_limit_size);
  b_value.reserve(basis_matrix_limit_size);
  permute.assign(g, -1);
  kc_index.reserve(2 * static_cast<size_t>(basis_matrix_limit_size));
  kc_value.reserve(2 * static_cast<size_t>(basis_matrix_limit_size));
  kr_index.reserve(2 * static_cast<size_t>(basis_matrix_limit_size));
  pivot_col_index.reserve(num_row);
  pivot_col_mark.assign(num_row, 0);
  pivot_col_multiplier.assign(num_row, 0.0);
  l_index.reserve(basis_matrix_limit_size);
  l_value.reserve(basis_matrix_limit_size);
  u_index.reserve(basis_matrix_limit_size);
  u_value.reserve(basis_matrix_limit_size);
  rhs_work.setup(num_row);
  rhs_work.count = -1;
  dot_work_.assign(num_row, 0.0);
  dwork.assign(num_row, 0.0);
}

void ZErevor::setupGeneral(const HgSparseMatrix* a, int num_basic_, int* basic_index_, double threshold,
                           double tolerance, int debug_level_, const HgLogOptions* log_options_) {
  setupGeneral(a->num_col_, a->num_row_, num_basic_, a->start_.data(), a->index_.data(), a->value_.data(),
               basic_index_, threshold, tolerance, debug_level_, log_options_, true, kUpdateMethodFt);
}

void ZErevor::setup(int num_col_, int num_row_, const int* a_start_, const int* a_index_, const double* a_value_,
                    int* basic_index_, double threshold, double tolerance, int debug_level_,
                    const HgLogOptions* log_options_, bool flag, int update_method_) {
  setupGeneral(num_col_, num_row_, num_row_, a_start_, a_index_, a_value_, basic_index_, threshold, tolerance,
               debug_level_, log_options_, flag, update_method_);
}

void ZErevor::setup(const HgSparseMatrix& a, std::vector<int>& basic_index_, double threshold, double tolerance,
                    int debug_level_, const HgLogOptions* log_options_) {
  const int nb = static_cast<int>(basic_index_.size());
  if (nb <= 0) return;
  setupGeneral(a.num_col_, a.num_row_, nb, a.start_.data(), a.index_.data(), a.value_.data(), basic_index_.data(),
               threshold, tolerance, debug_level_, log_options_, true, kUpdateMethodFt);
}

void ZErevor::setupMatrix(const int* a_start_, const int* a_index_, const double* a_value_) {
  a_start = a_start_;
  a_index = a_index_;
  a_value = a_value_;
  a_matrix_valid = true;
}

void ZErevor::setupMatrix(const HgSparseMatrix* a) { setupMatrix(a->start_.data(), a->index_.data(), a->value_.data()); }

bool ZErevor::setPivotThreshold(double v) {
  if (!(v >= kMinPivotThreshold && v <= kMaxPivotThreshold)) return false;
  pivot_threshold = v;
  return true;
}

void ZErevor::setTimeLimit(double seconds) { time_limit = seconds < 0 ? kHgInf : seconds; }

// ----------------------------------------------------------------------------------------------
// Count lists: head[c] is the first item of count c; prev of a first item is -(c) - 2.

void ZErevor::countListAdd(std::vector<int>& head, std::vector<int>& next, std::vector<int>& prev, int item, int count) {
  const int first = head[count];
  next[item] = first;
  prev[item] = -count - 2;
  if (first >= 0) prev[first] = item;
  head[count] = item;
}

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
// Build

namespace {
// Kernel entries that cancel to below this magnitude are dropped.
constexpr double kKernelDrop = 1e-14;
}  // namespace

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
  debugPivotValueAnalysis(debug_level, log_options, static_cast<int>(u_pivot_value.size()), u_pivot_value);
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
          if (merit >= best) continue;
          const int cs = kc_start[j];
          for (int k = cs; k < cs + kc_count_active[j]; k++) {
            if (kc_index[k] != r) continue;
            if (std::fabs(kc_value[k]) >= kc_min_pivot[j]) {
              pivot_row = r;
              pivot_col = j;
              best = merit;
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
      mean_time = 0.1 * (t - t_last) / interval + 0.9 * mean_time;
      if (t - t_last > time_limit / 1000) interval = interval > 19 ? interval / 10 : 1;
      if (t > time_limit || t + (kernel_dim - iteration + 1) * mean_time > time_limit) return kBuildKernelFailed;
      t_last = t;
      next_check = iteration + interval;
    }
    iteration++;
    int r = -1, j = -1;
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
        const int space = kc_space[j2] + std::max(kc_space[j2], fill);
        const int start = static_cast<int>(kc_index.size());
        kc_index.resize(start + space);
        kc_value.resize(start + space);
        std::copy(kc_index.begin() + s2, kc_index.begin() + s2 + a2, kc_index.begin() + start);
        std::copy(kc_value.begin() + s2, kc_value.begin() + s2 + a2, kc_value.begin() + start);
        const int old_end = s2 + kc_space[j2], new_end = start + space;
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
    if (a2 != old_active) {
      countListRemove(col_list_head, col_list_next, col_list_prev, j2);
      countListAdd(col_list_head, col_list_next, col_list_prev, j2, a2);
    }
  }
  kr_count[r] = 0;
  for (int q = 0; q < num_pivot_col; q++) {
    const int r2 = pivot_col_index[q];
    pivot_col_mark[r2] = 0;
    if (kr_count[r2] != kr_count_before[r2]) {
      countListRemove(row_list_head, row_list_next, row_list_prev, r2);
      if (kr_count[r2] > 0) countListAdd(row_list_head, row_list_next, row_list_prev, r2, kr_count[r2]);
    }
  }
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
  invert_num_el = num_row + static_cast<int>(l_index.size()) + static_cast<int>(u_index.size());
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
  // QP's pivoting enough to end QE226 in a solve error.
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

// ----------------------------------------------------------------------------------------------
// Updates

void ZErevor::update(HVector* aq, HVector* ep, int* iRow, int* hint) {
  refactor_info.clear();
  if (aq->next != nullptr) {
    updateCFT(aq, ep, iRow);
    int n = 0;
    for (const HVector* v = aq; v != nullptr; v = v->next) n++;
    update_count += n;
    return;
  }
  switch (update_method) {
    case kUpdateMethodFt:
      updateFT(aq, ep, *iRow);
      // The QP basis rebuilds only on this hint or after its fixed count of updates: without the
      // hint its factor grows inaccurate before that count on QE226 and QGROW7 (Solve_error).
      if (update_fill_total > update_fill_limit) *hint = 1;
      break;
    case kUpdateMethodPf: updatePF(aq, *iRow, hint); break;
    case kUpdateMethodMpf: updateMPF(aq, ep, *iRow, hint); break;
    case kUpdateMethodApf: updateAPF(aq, ep, *iRow); break;
    default: return;
  }
  update_count++;
}

void ZErevor::urAppend(int k, int row_index, double value) {
  if (ur_space[k] <= 0) {
    // Move the row to the end with fresh room.
    const int count = ur_lastp[k] - ur_start[k];
    const int new_start = static_cast<int>(ur_index.size());
    const int room = static_cast<int>(count * 1.1 + 5);
    ur_index.resize(new_start + room, 0);
    ur_value.resize(new_start + room, 0.0);
    for (int e = 0; e < count; e++) {
      ur_index[new_start + e] = ur_index[ur_start[k] + e];
      ur_value[new_start + e] = ur_value[ur_start[k] + e];
    }
    ur_start[k] = new_start;
    ur_lastp[k] = new_start + count;
    ur_space[k] = room - count;
  }
  ur_index[ur_lastp[k]] = row_index;
  ur_value[ur_lastp[k]++] = value;
  ur_space[k]--;
}

void ZErevor::updateFT(HVector* aq, HVector* ep, int p) {
  const int kp = u_pivot_lookup[p];
  const double old_pivot = u_pivot_value[kp];
  const double alpha = aq->array[p];
  u_pivot_index[kp] = -1;
  // Row p leaves the U columns after it.
  for (int e = ur_start[kp]; e < ur_lastp[kp]; e++) {
    const int m = u_pivot_lookup[ur_index[e]];
    for (int t = u_start[m]; t < u_last_p[m]; t++)
      if (u_index[t] == p) {
        const int last = --u_last_p[m];
        u_index[t] = u_index[last];
        u_value[t] = u_value[last];
        break;
      }
  }
  // Column kp leaves the U rows before it.
  for (int t = u_start[kp]; t < u_last_p[kp]; t++) {
    const int ki = u_pivot_lookup[u_index[t]];
    for (int e = ur_start[ki]; e < ur_lastp[ki]; e++)
      if (ur_index[e] == p) {
        const int last = --ur_lastp[ki];
        ur_index[e] = ur_index[last];
        ur_value[e] = ur_value[last];
        ur_space[ki]++;
        break;
      }
  }
  // The spike becomes the last U column.
  u_start.push_back(static_cast<int>(u_index.size()));
  for (int i = 0; i < aq->pack_count; i++) {
    if (aq->pack_index[i] == p) continue;
    u_index.push_back(aq->pack_index[i]);
    u_value.push_back(aq->pack_value[i]);
  }
  u_last_p.push_back(static_cast<int>(u_index.size()));
  const int spike_start = u_start.back();
  const int spike_end = u_last_p.back();
  update_fill_total += spike_end - spike_start + 1;
  for (int t = spike_start; t < spike_end; t++) urAppend(u_pivot_lookup[u_index[t]], p, u_value[t]);
  // The new position's row takes over the retired row's slots.
  ur_start.push_back(ur_start[kp]);
  ur_lastp.push_back(ur_start[kp]);
  ur_space.push_back(ur_lastp[kp] + ur_space[kp] - ur_start[kp]);
  u_pivot_lookup[p] = static_cast<int>(u_pivot_index.size());
  u_pivot_index.push_back(p);
  u_pivot_value.push_back(alpha * old_pivot);
  // Row eta from the partial BTRAN of e_p: -y_i / y_p. y_p is 1 / old pivot up to its rounding, and
  // the product -y_i x old pivot instead ends the badly scaled rand3592 Unknown, not Unbounded.
  const int eta_start = static_cast<int>(pf_index.size());
  double yp = 0;
  for (int i = 0; i < ep->pack_count; i++)
    if (ep->pack_index[i] == p) yp = ep->pack_value[i];
  if (yp == 0) yp = 1.0 / old_pivot;
  for (int i = 0; i < ep->pack_count; i++) {
    if (ep->pack_index[i] == p) continue;
    pf_index.push_back(ep->pack_index[i]);
    pf_value.push_back(-ep->pack_value[i] / yp);
  }
  update_fill_total += static_cast<int>(pf_index.size()) - eta_start;
  pf_pivot_index.push_back(p);
  pf_start.push_back(static_cast<int>(pf_index.size()));
  update_fill_total -= (u_last_p[kp] - u_start[kp]) + (ur_lastp[kp] - ur_start[kp]);
}

// Several Forrest-Tomlin updates at once: the columns and rows were solved with the factor before any
// of them, so each spike first takes the row etas of the earlier changes, and each row is carried
// through the earlier changes before its own row eta is formed. Then the U positions change as in
// the single update.
void ZErevor::updateCFT(HVector* aq, HVector* ep, int* iRow) {
  constexpr double kTiny = 1e-14;
  std::vector<HVector*> col, row;
  for (HVector* v = aq; v != nullptr; v = v->next) col.push_back(v);
  for (HVector* v = ep; v != nullptr && row.size() < col.size(); v = v->next) row.push_back(v);
  const int n = static_cast<int>(col.size());
  std::vector<int> r(n), p(n);
  std::vector<double> old_pivot(n), pivot(n);
  for (int m = 0; m < n; m++) {
    r[m] = iRow[m];
    p[m] = u_pivot_lookup[r[m]];
    old_pivot[m] = u_pivot_value[p[m]];
  }
  const int first_eta = static_cast<int>(pf_pivot_index.size());
  std::vector<int> spike_start(n + 1);
  spike_start[0] = static_cast<int>(u_index.size());
  if (static_cast<int>(dwork.size()) < num_row) dwork.assign(num_row, 0.0);
  std::vector<int> list;
  std::vector<std::pair<int, int>> sorted;  // (position, change) of the earlier changes, ascending
  auto scatter = [&](int index, double value) {
    dwork[index] += value;
    list.push_back(index);
  };
  for (int m = 0; m < n; m++) {
    // The spike.
    list.clear();
    for (int k = 0; k < col[m]->pack_count; k++) scatter(col[m]->pack_index[k], col[m]->pack_value[k]);
    for (int j = 0; j < m; j++) {
      double v = dwork[r[j]];
      for (int e = pf_start[first_eta + j]; e < pf_start[first_eta + j + 1]; e++) v -= pf_value[e] * dwork[pf_index[e]];
      dwork[r[j]] = v;
      list.push_back(r[j]);
    }
    const double e_m = dwork[r[m]];
    dwork[r[m]] = 0;
    for (int i : list) {
      const double v = dwork[i];
      dwork[i] = 0;
      if (std::fabs(v) > kTiny) {
        u_index.push_back(i);
        u_value.push_back(v);
      }
    }
    spike_start[m + 1] = static_cast<int>(u_index.size());
    // The row of the updated factor and the new pivot.
    list.clear();
    for (int k = 0; k < row[m]->pack_count; k++) scatter(row[m]->pack_index[k], row[m]->pack_value[k]);
    if (m > 0) {
      for (const auto& [pos, j] : sorted) {
        (void)pos;
        const double c = dwork[r[j]];
        if (std::fabs(c) > kTiny) {
          const double factor = -old_pivot[j] * c;
          for (int k = 0; k < row[j]->pack_count; k++) scatter(row[j]->pack_index[k], factor * row[j]->pack_value[k]);
        }
        dwork[r[j]] = 0;
      }
      for (int j = 0; j < m; j++) {
        double v = dwork[r[j]];
        for (int t = spike_start[j]; t < spike_start[j + 1]; t++) v -= u_value[t] * dwork[u_index[t]];
        dwork[r[j]] = v / pivot[j];
        list.push_back(r[j]);
      }
    }
    double dot = 0;
    for (int t = spike_start[m]; t < spike_start[m + 1]; t++) dot += u_value[t] * dwork[u_index[t]];
    pivot[m] = old_pivot[m] * dot + e_m;
    dwork[r[m]] = 0;
    int appended = 0;
    for (int i : list) {
      const double v = dwork[i];
      dwork[i] = 0;
      if (std::fabs(v) > kTiny) {
        pf_index.push_back(i);
        pf_value.push_back(-v * old_pivot[m]);
        appended++;
      }
    }
    pf_pivot_index.push_back(r[m]);
    update_fill_total += appended;
    pf_start.push_back(static_cast<int>(pf_index.size()));
    sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), std::make_pair(p[m], m)), {p[m], m});
  }
  // The U positions, change by change.
  for (int m = 0; m < n; m++) {
    const int kp = p[m], row_p = r[m];
    for (int e = ur_start[kp]; e < ur_lastp[kp]; e++) {
      const int q = u_pivot_lookup[ur_index[e]];
      for (int t = u_start[q]; t < u_last_p[q]; t++)
        if (u_index[t] == row_p) {
          const int last = --u_last_p[q];
          u_index[t] = u_index[last];
          u_value[t] = u_value[last];
          break;
        }
    }
    for (int t = u_start[kp]; t < u_last_p[kp]; t++) {
      const int q = u_pivot_lookup[u_index[t]];
      for (int e = ur_start[q]; e < ur_lastp[q]; e++)
        if (ur_index[e] == row_p) {
          const int last = --ur_lastp[q];
          ur_index[e] = ur_index[last];
          ur_value[e] = ur_value[last];
          ur_space[q]++;
          break;
        }
    }
    update_fill_total -= (u_last_p[kp] - u_start[kp]) + (ur_lastp[kp] - ur_start[kp]);
    update_fill_total += spike_start[m + 1] - spike_start[m];
    u_pivot_index[kp] = -1;
    const int K = static_cast<int>(u_pivot_index.size());
    u_start.push_back(spike_start[m]);
    u_last_p.push_back(spike_start[m + 1]);
    // The new position's row takes over the retired row's slots.
    ur_start.push_back(ur_start[kp]);
    ur_lastp.push_back(ur_start[kp]);
    ur_space.push_back(ur_lastp[kp] + ur_space[kp] - ur_start[kp]);
    ur_lastp[kp] = ur_start[kp];
    ur_space[kp] = 0;
    for (int t = spike_start[m]; t < spike_start[m + 1]; t++) urAppend(u_pivot_lookup[u_index[t]], row_p, u_value[t]);
    u_pivot_lookup[row_p] = K;
    u_pivot_index.push_back(row_p);
    u_pivot_value.push_back(pivot[m]);
  }
}

void ZErevor::updatePF(HVector* aq, int p, int* hint) {
  for (int i = 0; i < aq->pack_count; i++) {
    const int r = aq->pack_index[i];
    if (r == p) continue;
    pf_index.push_back(r);
    pf_value.push_back(aq->pack_value[i]);
  }
  pf_pivot_index.push_back(p);
  pf_pivot_value.push_back(aq->array[p]);
  pf_start.push_back(static_cast<int>(pf_index.size()));
  update_fill_total += aq->pack_count;
  if (update_fill_total > update_fill_limit) *hint = 1;
}

// Both product forms keep the eta's parts as lists: an index may appear more than once, and the
// solves add its entries up.
void ZErevor::updateMPF(HVector* aq, HVector* ep, int p, int* hint) {
  // Column part: partial FTRAN of aq minus the U column of position p with its pivot.
  const int kp = u_pivot_lookup[p];
  for (int i = 0; i < aq->pack_count; i++) {
    pf_index.push_back(aq->pack_index[i]);
    pf_value.push_back(aq->pack_value[i]);
  }
  for (int t = u_start[kp]; t < u_last_p[kp]; t++) {
    pf_index.push_back(u_index[t]);
    pf_value.push_back(-u_value[t]);
  }
  pf_index.push_back(p);
  pf_value.push_back(-u_pivot_value[kp]);
  pf_start.push_back(static_cast<int>(pf_index.size()));
  for (int i = 0; i < ep->pack_count; i++) {
    pf_index.push_back(ep->pack_index[i]);
    pf_value.push_back(ep->pack_value[i]);
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  pf_pivot_value.push_back(aq->array[p]);
  update_fill_total += aq->pack_count + ep->pack_count;
  if (update_fill_total > update_fill_limit) *hint = 1;
}

void ZErevor::updateAPF(HVector* aq, HVector* ep, int p) {
  // Column part: the entering column (original) minus the leaving one.
  for (int i = 0; i < aq->pack_count; i++) {
    pf_index.push_back(aq->pack_index[i]);
    pf_value.push_back(aq->pack_value[i]);
  }
  const int leaving = basic_index[p];
  if (leaving >= num_col) {
    pf_index.push_back(leaving - num_col);
    pf_value.push_back(-1.0);
  } else {
    for (int e = a_start[leaving]; e < a_start[leaving + 1]; e++) {
      pf_index.push_back(a_index[e]);
      pf_value.push_back(-a_value[e]);
    }
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  for (int i = 0; i < ep->pack_count; i++) {
    pf_index.push_back(ep->pack_index[i]);
    pf_value.push_back(ep->pack_value[i]);
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  pf_pivot_value.push_back(aq->array[p]);
}

// ----------------------------------------------------------------------------------------------
// Snapshot

InvertibleRepresentation ZErevor::getInvert() const {
  InvertibleRepresentation r;
  r.l_pivot_index = l_pivot_index;
  r.l_pivot_lookup = l_pivot_lookup;
  r.l_start = l_start;
  r.l_index = l_index;
  r.l_value = l_value;
  r.lr_start = lr_start;
  r.lr_index = lr_index;
  r.lr_value = lr_value;
  r.u_pivot_lookup = u_pivot_lookup;
  r.u_pivot_index = u_pivot_index;
  r.u_pivot_value = u_pivot_value;
  r.u_start = u_start;
  r.u_last_p = u_last_p;
  r.u_index = u_index;
  r.u_value = u_value;
  r.ur_start = ur_start;
  r.ur_lastp = ur_lastp;
  r.ur_space = ur_space;
  r.ur_index = ur_index;
  r.ur_value = ur_value;
  r.pf_start = pf_start;
  r.pf_index = pf_index;
  r.pf_value = pf_value;
  r.pf_pivot_index = pf_pivot_index;
  r.pf_pivot_value = pf_pivot_value;
  return r;
}

void ZErevor::setInvert(const InvertibleRepresentation& r) {
  l_pivot_index = r.l_pivot_index;
  l_pivot_lookup = r.l_pivot_lookup;
  l_start = r.l_start;
  l_index = r.l_index;
  l_value = r.l_value;
  lr_start = r.lr_start;
  lr_index = r.lr_index;
  lr_value = r.lr_value;
  u_pivot_lookup = r.u_pivot_lookup;
  u_pivot_index = r.u_pivot_index;
  u_pivot_value = r.u_pivot_value;
  u_start = r.u_start;
  u_last_p = r.u_last_p;
  u_index = r.u_index;
  u_value = r.u_value;
  ur_start = r.ur_start;
  ur_lastp = r.ur_lastp;
  ur_space = r.ur_space;
  ur_index = r.ur_index;
  ur_value = r.ur_value;
  pf_start = r.pf_start;
  pf_index = r.pf_index;
  pf_value = r.pf_value;
  pf_pivot_index = r.pf_pivot_index;
  pf_pivot_value = r.pf_pivot_value;
}

// Developer report: to the debug log, not standard output.
}  // namespace vavo
