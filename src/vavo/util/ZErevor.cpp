#include "vavo/util/ZErevor.hpp"

#include <algorithm>
#include <cmath>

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
  log_options.clear();
  if (log_options_ != nullptr) log_options = *log_options_;
  update_method = update_method_;
  refactor_info.clear();
  const int g = std::max(num_row, num_basic);
  kc_active_.resize(g);
  kc_inactive_.resize(g);
  kr_cols_.resize(num_row);
  row_mark_.assign(num_row, -1);
  col_work_.assign(num_row, 0.0);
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

int ZErevor::build(HgTimerClock* clocks) {
  clockStart(clocks, kClockInvert);
  const int deficiency = buildTimed(clocks);
  clockStop(clocks, kClockInvert);
  return deficiency;
}

int ZErevor::buildTimed(HgTimerClock* clocks) {
  const bool replay = refactor_info.use;
  build_synthetic_tick = 0;
  rank_deficiency = 0;
  row_with_no_pivot.clear();
  col_with_no_pivot.clear();
  var_with_no_pivot.clear();
  update_count = 0;
  const int g = std::max(num_row, num_basic);
  b_var_.assign(basic_index, basic_index + num_basic);
  b_var_.resize(g, -1);
  permute_.assign(g, -1);
  row_pivoted_.assign(num_row, 0);
  pivot_type_.clear();
  // Factors.
  l_pivot_index.clear();
  l_start.assign(1, 0);
  l_index.clear();
  l_value.clear();
  u_pivot_index.clear();
  u_pivot_value.clear();
  u_start.clear();
  u_last_p.clear();
  u_index.clear();
  u_value.clear();
  pf_start.assign(1, 0);
  pf_index.clear();
  pf_value.clear();
  pf_pivot_index.clear();
  pf_pivot_value.clear();
  basis_matrix_num_el = 0;

  clockStart(clocks, replay ? kClockReinvert : kClockInvertKernel);
  bool ok = buildKernel(replay);
  clockStop(clocks, replay ? kClockReinvert : kClockInvertKernel);
  if (!ok && replay) {
    refactor_info.clear();
    return buildTimed(clocks);
  }
  // Positions of the basis left without a kernel pivot.
  rank_deficiency = 0;
  for (int k = 0; k < num_basic; k++)
    if (permute_[k] < 0) rank_deficiency++;
  nwork = rank_deficiency - 1;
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
    refactor_info.use = true;
    refactor_info.build_synthetic_tick = build_synthetic_tick;
  }
  kernel_dim -= rank_deficiency;
  debugLogRankDeficiency(debug_level, log_options, rank_deficiency, basis_matrix_num_el, invert_num_el, kernel_dim,
                         kernel_num_el, nwork);
  return rank_deficiency;
}

// Each position without a pivot is paired with a row without one: the real positions in increasing
// order, then the positions added when the basis is short of columns; the real rows in increasing
// order, then fictitious rows when it has more columns than rows. Real rows get unit pivots.
void ZErevor::buildHandleRankDeficiency() {
  debugReportRankDeficiency(0, debug_level, log_options, num_row, permute_, iwork, basic_index, num_basic, rank_deficiency,
                            row_with_no_pivot, col_with_no_pivot);
  if (num_basic < num_row) rank_deficiency += num_row - num_basic;
  row_with_no_pivot.assign(rank_deficiency, -1);
  col_with_no_pivot.assign(rank_deficiency, -1);
  const int g = std::max(num_row, num_basic);
  if (static_cast<int>(iwork.size()) < g) iwork.resize(g);
  for (int r = 0; r < num_row; r++) iwork[r] = -1;
  int num_col_no_pivot = 0;
  for (int j = 0; j < num_basic; j++) {
    if (permute_[j] < 0)
      col_with_no_pivot[num_col_no_pivot++] = j;
    else
      iwork[permute_[j]] = basic_index[j];
  }
  if (num_basic < num_row) {
    permute_.resize(g, -1);
    for (int j = num_basic; j < num_row; j++) {
      col_with_no_pivot[num_col_no_pivot++] = j;
      permute_[j] = -1;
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
  debugReportRankDeficiency(1, debug_level, log_options, num_row, permute_, iwork, basic_index, num_basic, rank_deficiency,
                            row_with_no_pivot, col_with_no_pivot);
  for (int k = 0; k < rank_deficiency; k++) permute_[col_with_no_pivot[k]] = row_with_no_pivot[k];
  const int num_unit = rank_deficiency - std::max(0, num_basic - num_row);
  for (int k = 0; k < num_unit; k++) {
    // A unit column: nothing below the pivot, and nothing above since it comes after all others.
    const int pos = col_with_no_pivot[k];
    kc_active_[pos].clear();
    kc_inactive_[pos].clear();
    addLogicalPivot(row_with_no_pivot[k], pos, kPivotLogical);
  }
  debugReportRankDeficiency(2, debug_level, log_options, num_row, permute_, iwork, basic_index, num_basic, rank_deficiency,
                            row_with_no_pivot, col_with_no_pivot);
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
      b_var_[j] = num_col + r;
    }
  }
  debugReportMarkSingC(1, debug_level, log_options, num_row, iwork, basic_index, num_basic);
}

void ZErevor::addLogicalPivot(int row, int pos, int8_t type) {
  // A unit column: no multipliers below, and its entries above come only from pivoted rows (none).
  l_pivot_index.push_back(row);
  l_start.push_back(static_cast<int>(l_index.size()));
  u_pivot_index.push_back(row);
  u_pivot_value.push_back(1.0);
  u_start.push_back(static_cast<int>(u_index.size()));
  for (const Entry& e : kc_inactive_[pos]) {
    u_index.push_back(e.index);
    u_value.push_back(e.value);
  }
  u_last_p.push_back(static_cast<int>(u_index.size()));
  row_pivoted_[row] = 1;
  permute_[pos] = row;
  pivot_type_.push_back(type);
  refactor_info.pivot_row.push_back(row);
  refactor_info.pivot_var.push_back(b_var_[pos]);
  refactor_info.pivot_type.push_back(type);
}

bool ZErevor::buildKernel(bool replay) {
  // Load the basis columns.
  col_list_head_.assign(num_row + 2, -1);
  col_list_next_.assign(num_basic, -1);
  col_list_prev_.assign(num_basic, -1);
  col_count_.assign(num_basic, 0);
  row_list_head_.assign(num_basic + 2, -1);
  row_list_next_.assign(num_row, -1);
  row_list_prev_.assign(num_row, -1);
  row_count_.assign(num_row, 0);
  for (int r = 0; r < num_row; r++) kr_cols_[r].clear();
  for (int k = 0; k < num_basic; k++) {
    kc_active_[k].clear();
    kc_inactive_[k].clear();
    const int var = b_var_[k];
    if (var < 0 || var >= num_col + num_row) continue;
    if (var >= num_col) {
      kc_active_[k].push_back({var - num_col, 1.0});
    } else {
      for (int e = a_start[var]; e < a_start[var + 1]; e++)
        if (a_value[e] != 0) kc_active_[k].push_back({a_index[e], a_value[e]});
    }
    basis_matrix_num_el += static_cast<int>(kc_active_[k].size());
    for (const Entry& e : kc_active_[k]) {
      kr_cols_[e.index].push_back(k);
      row_count_[e.index]++;
    }
  }
  col_max_.assign(num_basic, -1.0);
  col_version_.assign(num_basic, 0);
  singleton_rejected_col_.assign(num_row, -1);
  singleton_rejected_version_.resize(num_row);
  kernel_dim = 0;
  kernel_num_el = 0;
  for (int k = 0; k < num_basic; k++) {
    col_count_[k] = static_cast<int>(kc_active_[k].size());
    if (b_var_[k] < num_col) kernel_dim++;
    if (col_count_[k] > 0) countListAdd(col_list_head_, col_list_next_, col_list_prev_, k, col_count_[k]);
  }
  for (int r = 0; r < num_row; r++) {
    kernel_num_el += row_count_[r] + 1;
    if (row_count_[r] > 0) countListAdd(row_list_head_, row_list_next_, row_list_prev_, r, std::min(row_count_[r], num_basic));
  }

  if (replay) {
    // Repeat the recorded pivots: match recorded variables to the current positions.
    std::vector<int> pos_of_var(num_col + num_row, -1);
    for (int k = 0; k < num_basic; k++)
      if (b_var_[k] >= 0 && b_var_[k] < num_col + num_row) pos_of_var[b_var_[k]] = k;
    const size_t n = refactor_info.pivot_row.size();
    std::vector<int> rows = refactor_info.pivot_row, vars = refactor_info.pivot_var;
    std::vector<int8_t> types = refactor_info.pivot_type;
    refactor_info.pivot_row.clear();
    refactor_info.pivot_var.clear();
    refactor_info.pivot_type.clear();
    for (size_t i = 0; i < n; i++) {
      const int var = vars[i];
      const int r = rows[i];
      if (var < 0 || var >= num_col + num_row || r < 0 || r >= num_row || row_pivoted_[r]) return false;
      const int pos = pos_of_var[var];
      if (pos < 0 || permute_[pos] >= 0) return false;
      double v = 0;
      bool found = false;
      for (const Entry& e : kc_active_[pos])
        if (e.index == r) {
          v = e.value;
          found = true;
        }
      if (!found || std::fabs(v) <= pivot_tolerance) return false;
      pivotOn(r, pos, types[i]);
    }
    return true;
  }

  const int search_limit = 8;
  while (true) {
    int best_row = -1, best_pos = -1;
    double best_merit = kHgInf;
    int8_t best_type = kPivotMarkowitz;
    // Column singletons: take any acceptable one; a tiny sole entry makes the column deficient.
    while (col_list_head_[1] >= 0) {
      const int k = col_list_head_[1];
      const Entry e = kc_active_[k][0];
      if (std::fabs(e.value) > pivot_tolerance) {
        best_row = e.index;
        best_pos = k;
        best_type = b_var_[k] >= num_col ? kPivotLogical : kPivotColSingleton;
        break;
      }
      countListRemove(col_list_head_, col_list_next_, col_list_prev_, k);
      col_count_[k] = 0;
    }
    if (best_pos < 0) {
      // Row singletons.
      // A tall matrix (the dependent-equations search) can hold thousands of row singletons whose
      // entries are too small, each met at every pivot: a refused row is skipped until its column
      // changes, and a few column scans per pivot suffice there.
      const int scan_limit = num_row > num_basic ? search_limit : num_row + 1;
      int scans = 0;
      for (int r = row_list_head_[1]; r >= 0 && best_pos < 0 && scans < scan_limit; r = row_list_next_[r]) {
        const int k = kr_cols_[r][0];
        if (singleton_rejected_col_[r] == k && singleton_rejected_version_[r] == col_version_[k]) continue;
        scans++;
        const double colmax = colMax(k);
        double v = 0;
        for (const Entry& e : kc_active_[k])
          if (e.index == r) v = e.value;
        if (std::fabs(v) > pivot_tolerance && std::fabs(v) >= pivot_threshold * colmax) {
          best_row = r;
          best_pos = k;
          best_type = kPivotRowSingleton;
        } else {
          singleton_rejected_col_[r] = k;
          singleton_rejected_version_[r] = col_version_[k];
        }
      }
    }
    if (best_pos < 0) {
      int searched = 0;
      for (int count = 2; count <= num_row && searched < search_limit; count++) {
        for (int k = count <= num_row ? col_list_head_[count] : -1; k >= 0 && searched < search_limit;
             k = col_list_next_[k]) {
          const double colmax = colMax(k);
          const double min_pivot = std::max(pivot_threshold * colmax, pivot_tolerance);
          bool found = false;
          for (const Entry& e : kc_active_[k]) {
            if (std::fabs(e.value) < min_pivot || std::fabs(e.value) <= pivot_tolerance) continue;
            const double merit = static_cast<double>(count - 1) * (row_count_[e.index] - 1);
            found = true;
            if (merit < best_merit || (merit == best_merit && best_pos >= 0 && std::fabs(e.value) > 0)) {
              if (merit < best_merit) {
                best_merit = merit;
                best_row = e.index;
                best_pos = k;
              }
            }
          }
          if (found) searched++;
          if (best_pos >= 0 && best_merit <= static_cast<double>(count - 1) * (count - 1)) break;
        }
        if (best_pos >= 0 && best_merit <= static_cast<double>(count - 1) * (count - 1)) break;
        // Rows with num_basic or more entries share the list of count num_basic: scanning it again
        // for every larger count (a tall matrix, as in the dependent-equations search) finds nothing
        // better and made the search quadratic in the rows.
        const int rc = count <= num_basic ? count : -1;
        for (int r = rc >= 0 ? row_list_head_[rc] : -1; r >= 0 && searched < search_limit; r = row_list_next_[r]) {
          bool found = false;
          for (int k : kr_cols_[r]) {
            double v = 0;
            for (const Entry& e : kc_active_[k])
              if (e.index == r) {
                v = e.value;
                break;
              }
            const double colmax = colMax(k);
            if (std::fabs(v) <= pivot_tolerance || std::fabs(v) < pivot_threshold * colmax) continue;
            found = true;
            const double merit = static_cast<double>(count - 1) * (col_count_[k] - 1);
            if (merit < best_merit) {
              best_merit = merit;
              best_row = r;
              best_pos = k;
            }
          }
          if (found) searched++;
        }
        if (best_pos >= 0 && best_merit <= static_cast<double>(count - 1) * count) break;
      }
      if (best_pos < 0) {
        // Whatever is left cannot be pivoted within the tolerance: a rank deficiency.
        bool any = false;
        for (int c = 2; c <= num_row && !any; c++) any = col_list_head_[c] >= 0;
        (void)any;
        break;
      }
    }
    pivotOn(best_row, best_pos, best_type);
  }
  return true;
}

double ZErevor::colMax(int k) {
  if (col_max_[k] < 0) {
    double m = 0;
    for (const Entry& e : kc_active_[k]) m = std::max(m, std::fabs(e.value));
    col_max_[k] = m;
  }
  return col_max_[k];
}

void ZErevor::pivotOn(int r, int c, int8_t type) {
  std::vector<Entry>& pcol = kc_active_[c];
  double piv = 0;
  for (const Entry& e : pcol)
    if (e.index == r) piv = e.value;
  // L column: multipliers of the other active rows.
  l_pivot_index.push_back(r);
  const int l_begin = static_cast<int>(l_index.size());
  for (const Entry& e : pcol)
    if (e.index != r) {
      l_index.push_back(e.index);
      l_value.push_back(e.value / piv);
    }
  const int l_end = static_cast<int>(l_index.size());
  l_start.push_back(l_end);
  // U column: the entries of this column in rows pivoted before.
  u_pivot_index.push_back(r);
  u_pivot_value.push_back(piv);
  u_start.push_back(static_cast<int>(u_index.size()));
  for (const Entry& e : kc_inactive_[c]) {
    u_index.push_back(e.index);
    u_value.push_back(e.value);
  }
  u_last_p.push_back(static_cast<int>(u_index.size()));
  row_pivoted_[r] = 1;
  permute_[c] = r;
  pivot_type_.push_back(type);
  refactor_info.pivot_row.push_back(r);
  refactor_info.pivot_var.push_back(b_var_[c]);
  refactor_info.pivot_type.push_back(type);

  countListRemove(col_list_head_, col_list_next_, col_list_prev_, c);
  col_count_[c] = 0;
  countListRemove(row_list_head_, row_list_next_, row_list_prev_, r);
  // The pivot column leaves the active rows.
  for (const Entry& e : pcol) {
    if (e.index == r) continue;
    std::vector<int>& rc = kr_cols_[e.index];
    for (size_t i = 0; i < rc.size(); i++)
      if (rc[i] == c) {
        rc[i] = rc.back();
        rc.pop_back();
        break;
      }
    countListRemove(row_list_head_, row_list_next_, row_list_prev_, e.index);
    row_count_[e.index] = static_cast<int>(rc.size());
    if (row_count_[e.index] > 0)
      countListAdd(row_list_head_, row_list_next_, row_list_prev_, e.index, std::min(row_count_[e.index], num_basic));
  }
  // Eliminate the pivot row from the other columns that meet it.
  std::vector<int>& row_cols = row_cols_work_;
  row_cols.swap(kr_cols_[r]);
  kr_cols_[r].clear();
  for (int j : row_cols) {
    if (j == c) continue;
    std::vector<Entry>& col = kc_active_[j];
    double arj = 0;
    if (l_end > l_begin) {
      // One pass finds the pivot-row entry and marks the rows of the column.
      int at = -1;
      for (size_t i = 0; i < col.size(); i++) {
        if (col[i].index == r) at = static_cast<int>(i);
        row_mark_[col[i].index] = static_cast<int>(i);
      }
      if (at >= 0) {
        arj = col[at].value;
        row_mark_[r] = -1;
        col[at] = col.back();
        col.pop_back();
        if (at < static_cast<int>(col.size())) row_mark_[col[at].index] = at;
      }
    } else {
      for (size_t i = 0; i < col.size(); i++)
        if (col[i].index == r) {
          arj = col[i].value;
          col[i] = col.back();
          col.pop_back();
          break;
        }
    }
    kc_inactive_[j].push_back({r, arj});
    if (l_end > l_begin) {
      for (int e = l_begin; e < l_end; e++) {
        const int i = l_index[e];
        const double delta = -l_value[e] * arj;
        if (row_mark_[i] >= 0) {
          col[row_mark_[i]].value += delta;
        } else {
          row_mark_[i] = static_cast<int>(col.size());
          col.push_back({i, delta});
          kr_cols_[i].push_back(j);
          countListRemove(row_list_head_, row_list_next_, row_list_prev_, i);
          row_count_[i]++;
          countListAdd(row_list_head_, row_list_next_, row_list_prev_, i, std::min(row_count_[i], num_basic));
        }
      }
      build_synthetic_tick += static_cast<double>(l_end - l_begin + col.size());
      // Drop entries that cancelled.
      for (size_t i = 0; i < col.size();) {
        row_mark_[col[i].index] = -1;
        if (std::fabs(col[i].value) < kHgTiny) {
          const int ri = col[i].index;
          std::vector<int>& rc = kr_cols_[ri];
          for (size_t t = 0; t < rc.size(); t++)
            if (rc[t] == j) {
              rc[t] = rc.back();
              rc.pop_back();
              break;
            }
          countListRemove(row_list_head_, row_list_next_, row_list_prev_, ri);
          row_count_[ri] = static_cast<int>(rc.size());
          if (row_count_[ri] > 0)
            countListAdd(row_list_head_, row_list_next_, row_list_prev_, ri, std::min(row_count_[ri], num_basic));
          col[i] = col.back();
          col.pop_back();
        } else {
          i++;
        }
      }
    }
    col_max_[j] = -1;
    col_version_[j]++;
    countListRemove(col_list_head_, col_list_next_, col_list_prev_, j);
    col_count_[j] = static_cast<int>(col.size());
    if (col_count_[j] > 0) countListAdd(col_list_head_, col_list_next_, col_list_prev_, j, col_count_[j]);
  }
  pcol.clear();
  build_synthetic_tick += 1;
}

void ZErevor::buildFinish() {
  const int npiv = static_cast<int>(u_pivot_index.size());
  // basic_index follows the pivot rows (fictitious ones too when the basis has more columns than rows).
  if (num_basic >= num_row)
    for (int k = 0; k < num_basic; k++)
      if (permute_[k] >= 0) basic_index[permute_[k]] = b_var_[k];
  l_pivot_lookup.assign(num_row, -1);
  u_pivot_lookup.assign(num_row, -1);
  for (int k = 0; k < npiv; k++) {
    l_pivot_lookup[l_pivot_index[k]] = k;
    u_pivot_lookup[u_pivot_index[k]] = k;
  }
  // Row-wise L: entry (pivot row, multiplier) under the L position of each row.
  lr_start.assign(npiv + 1, 0);
  for (int e = 0; e < static_cast<int>(l_index.size()); e++) lr_start[l_pivot_lookup[l_index[e]] + 1]++;
  for (int k = 0; k < npiv; k++) lr_start[k + 1] += lr_start[k];
  lr_index.resize(l_index.size());
  lr_value.resize(l_index.size());
  {
    std::vector<int> fill(lr_start.begin(), lr_start.end() - 1);
    for (int k = 0; k < npiv; k++)
      for (int e = l_start[k]; e < l_start[k + 1]; e++) {
        const int p = fill[l_pivot_lookup[l_index[e]]]++;
        lr_index[p] = l_pivot_index[k];
        lr_value[p] = l_value[e];
      }
  }
  // Row-wise U by pivot position, with spare room for updates.
  const int spare = update_method == kUpdateMethodFt ? kUrSpare : 0;
  std::vector<int> count(npiv, 0);
  for (int k = 0; k < npiv; k++)
    for (int e = u_start[k]; e < u_last_p[k]; e++) count[u_pivot_lookup[u_index[e]]]++;
  ur_start.assign(npiv, 0);
  ur_lastp.assign(npiv, 0);
  ur_space.assign(npiv, spare);
  int total = 0;
  for (int k = 0; k < npiv; k++) {
    ur_start[k] = total;
    ur_lastp[k] = total;
    total += count[k] + spare;
  }
  ur_index.assign(total, 0);
  ur_value.assign(total, 0.0);
  for (int k = 0; k < npiv; k++)
    for (int e = u_start[k]; e < u_last_p[k]; e++) {
      const int pk = u_pivot_lookup[u_index[e]];
      ur_index[ur_lastp[pk]] = u_pivot_index[k];
      ur_value[ur_lastp[pk]++] = u_value[e];
    }
  invert_num_el = num_row + static_cast<int>(l_index.size()) + static_cast<int>(u_index.size());
  u_merit_total = static_cast<int>(u_index.size());
  update_fill_limit = std::max(3 * invert_num_el, 10000);
  update_fill_total = 0;
}

// ----------------------------------------------------------------------------------------------
// Solves

namespace {
// After a dense pass: tiny values become zero and the index lists the rest.
inline void denseReIndex(HVector& x) {
  double* a = x.array.data();
  int count = 0;
  const int n = x.size;
  for (int i = 0; i < n; i++) {
    if (a[i] == 0) continue;
    if (std::fabs(a[i]) < kHgTiny) {
      a[i] = 0;
      continue;
    }
    x.index[count++] = i;
  }
  x.count = count;
}

// Depth-first search scratch of the hyper-sparse solves, one per thread: several solves may run on
// one factor at once, each on its own vector.
struct DfsScratch {
  std::vector<int> stack, order;
  std::vector<char> mark;
};

DfsScratch& dfsScratch(int num_row) {
  thread_local DfsScratch scratch;
  if (static_cast<int>(scratch.mark.size()) < num_row) {
    scratch.mark.assign(num_row, 0);
    scratch.stack.reserve(2 * num_row);
    scratch.order.reserve(num_row);
  }
  return scratch;
}

inline void addTo(HVector& x, int i, double delta) {
  const double v0 = x.array[i];
  const double v1 = v0 + delta;
  if (v0 == 0) x.index[x.count++] = i;
  x.array[i] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
}
}  // namespace

void ZErevor::ftranL(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  const int npiv = static_cast<int>(l_pivot_index.size());
  if (!useHyper(rhs, num_row, expected_density, kHyperFtranL)) {
    clockStart(clocks, kClockFtranLowerSps);
    double* x = rhs.array.data();
    for (int k = 0; k < npiv; k++) {
      const double v = x[l_pivot_index[k]];
      if (v == 0) continue;
      for (int e = l_start[k]; e < l_start[k + 1]; e++) x[l_index[e]] -= l_value[e] * v;
    }
    denseReIndex(rhs);
    clockStop(clocks, kClockFtranLowerSps);
    return;
  }
  ClockScope scope(clocks, kClockFtranLowerHyper);
  // Depth-first search over the L etas: a row precedes the rows it updates.
  DfsScratch& dfs = dfsScratch(num_row);
  dfs.order.clear();
  for (int s = 0; s < rhs.count; s++) {
    const int root = rhs.index[s];
    if (dfs.mark[root]) continue;
    dfs.mark[root] = 1;
    dfs.stack.clear();
    dfs.stack.push_back(root);
    dfs.stack.push_back(l_start[l_pivot_lookup[root]]);
    while (!dfs.stack.empty()) {
      const int node = dfs.stack[dfs.stack.size() - 2];
      int& pos = dfs.stack.back();
      const int k = l_pivot_lookup[node];
      if (pos < l_start[k + 1]) {
        const int child = l_index[pos++];
        if (!dfs.mark[child]) {
          dfs.mark[child] = 1;
          dfs.stack.push_back(child);
          dfs.stack.push_back(l_start[l_pivot_lookup[child]]);
        }
      } else {
        dfs.order.push_back(node);
        dfs.stack.pop_back();
        dfs.stack.pop_back();
      }
    }
  }
  rhs.count = 0;
  for (int t = static_cast<int>(dfs.order.size()) - 1; t >= 0; t--) {
    const int r = dfs.order[t];
    dfs.mark[r] = 0;
    const double v = rhs.array[r];
    if (v == 0) continue;
    rhs.index[rhs.count++] = r;
    if (std::fabs(v) < kHgTiny) continue;
    const int k = l_pivot_lookup[r];
    for (int e = l_start[k]; e < l_start[k + 1]; e++) {
      const int i = l_index[e];
      const double v1 = rhs.array[i] - l_value[e] * v;
      rhs.array[i] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
    }
  }
}

void ZErevor::ftranU(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  const int npiv = static_cast<int>(u_pivot_index.size());
  const double density = rhs.count >= 0 ? static_cast<double>(rhs.count) / std::max(1, num_row) : 1.0;
  if (!useHyper(rhs, num_row, expected_density, kHyperFtranU)) {
    ClockScope scope(clocks, ftranUpperSpsClock(density));
    double* x = rhs.array.data();
    for (int k = npiv - 1; k >= 0; k--) {
      const int r = u_pivot_index[k];
      if (r < 0) continue;
      double v = x[r];
      if (v == 0) continue;
      if (std::fabs(v) < kHgTiny) {
        x[r] = 0;
        continue;
      }
      v /= u_pivot_value[k];
      x[r] = v;
      for (int e = u_start[k]; e < u_last_p[k]; e++) x[u_index[e]] -= u_value[e] * v;
    }
    denseReIndex(rhs);
    return;
  }
  ClockScope scope(clocks, ftranUpperHyperClock(density));
  DfsScratch& dfs = dfsScratch(num_row);
  dfs.order.clear();
  for (int s = 0; s < rhs.count; s++) {
    const int root = rhs.index[s];
    if (dfs.mark[root]) continue;
    dfs.mark[root] = 1;
    dfs.stack.clear();
    dfs.stack.push_back(root);
    dfs.stack.push_back(u_start[u_pivot_lookup[root]]);
    while (!dfs.stack.empty()) {
      const int node = dfs.stack[dfs.stack.size() - 2];
      int& pos = dfs.stack.back();
      const int k = u_pivot_lookup[node];
      if (pos < u_last_p[k]) {
        const int child = u_index[pos++];
        if (!dfs.mark[child]) {
          dfs.mark[child] = 1;
          dfs.stack.push_back(child);
          dfs.stack.push_back(u_start[u_pivot_lookup[child]]);
        }
      } else {
        dfs.order.push_back(node);
        dfs.stack.pop_back();
        dfs.stack.pop_back();
      }
    }
  }
  rhs.count = 0;
  for (int t = static_cast<int>(dfs.order.size()) - 1; t >= 0; t--) {
    const int r = dfs.order[t];
    dfs.mark[r] = 0;
    double v = rhs.array[r];
    if (v == 0) continue;
    rhs.index[rhs.count++] = r;
    if (std::fabs(v) < kHgTiny) {
      rhs.array[r] = kHgZero;
      continue;
    }
    const int k = u_pivot_lookup[r];
    v /= u_pivot_value[k];
    rhs.array[r] = v;
    for (int e = u_start[k]; e < u_last_p[k]; e++) {
      const int i = u_index[e];
      const double v1 = rhs.array[i] - u_value[e] * v;
      rhs.array[i] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
    }
  }
}

void ZErevor::btranU(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  const int npiv = static_cast<int>(u_pivot_index.size());
  if (!useHyper(rhs, num_row, expected_density, kHyperBtranU)) {
    ClockScope scope(clocks, kClockBtranUpperSps);
    double* x = rhs.array.data();
    for (int k = 0; k < npiv; k++) {
      const int r = u_pivot_index[k];
      if (r < 0) continue;
      double v = x[r];
      if (v == 0) continue;
      if (std::fabs(v) < kHgTiny) {
        x[r] = 0;
        continue;
      }
      v /= u_pivot_value[k];
      x[r] = v;
      for (int e = ur_start[k]; e < ur_lastp[k]; e++) x[ur_index[e]] -= ur_value[e] * v;
    }
    denseReIndex(rhs);
    return;
  }
  ClockScope scope(clocks, kClockBtranUpperHyper);
  DfsScratch& dfs = dfsScratch(num_row);
  dfs.order.clear();
  for (int s = 0; s < rhs.count; s++) {
    const int root = rhs.index[s];
    if (dfs.mark[root]) continue;
    dfs.mark[root] = 1;
    dfs.stack.clear();
    dfs.stack.push_back(root);
    dfs.stack.push_back(ur_start[u_pivot_lookup[root]]);
    while (!dfs.stack.empty()) {
      const int node = dfs.stack[dfs.stack.size() - 2];
      int& pos = dfs.stack.back();
      const int k = u_pivot_lookup[node];
      if (pos < ur_lastp[k]) {
        const int child = ur_index[pos++];
        if (!dfs.mark[child]) {
          dfs.mark[child] = 1;
          dfs.stack.push_back(child);
          dfs.stack.push_back(ur_start[u_pivot_lookup[child]]);
        }
      } else {
        dfs.order.push_back(node);
        dfs.stack.pop_back();
        dfs.stack.pop_back();
      }
    }
  }
  rhs.count = 0;
  for (int t = static_cast<int>(dfs.order.size()) - 1; t >= 0; t--) {
    const int r = dfs.order[t];
    dfs.mark[r] = 0;
    double v = rhs.array[r];
    if (v == 0) continue;
    rhs.index[rhs.count++] = r;
    if (std::fabs(v) < kHgTiny) {
      rhs.array[r] = kHgZero;
      continue;
    }
    const int k = u_pivot_lookup[r];
    v /= u_pivot_value[k];
    rhs.array[r] = v;
    for (int e = ur_start[k]; e < ur_lastp[k]; e++) {
      const int i = ur_index[e];
      const double v1 = rhs.array[i] - ur_value[e] * v;
      rhs.array[i] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
    }
  }
}

void ZErevor::btranL(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  const int npiv = static_cast<int>(l_pivot_index.size());
  if (!useHyper(rhs, num_row, expected_density, kHyperBtranL)) {
    ClockScope scope(clocks, kClockBtranLowerSps);
    double* x = rhs.array.data();
    for (int k = npiv - 1; k >= 0; k--) {
      const double v = x[l_pivot_index[k]];
      if (v == 0) continue;
      for (int e = lr_start[k]; e < lr_start[k + 1]; e++) x[lr_index[e]] -= lr_value[e] * v;
    }
    denseReIndex(rhs);
    return;
  }
  ClockScope scope(clocks, kClockBtranLowerHyper);
  DfsScratch& dfs = dfsScratch(num_row);
  dfs.order.clear();
  for (int s = 0; s < rhs.count; s++) {
    const int root = rhs.index[s];
    if (dfs.mark[root]) continue;
    dfs.mark[root] = 1;
    dfs.stack.clear();
    dfs.stack.push_back(root);
    dfs.stack.push_back(lr_start[l_pivot_lookup[root]]);
    while (!dfs.stack.empty()) {
      const int node = dfs.stack[dfs.stack.size() - 2];
      int& pos = dfs.stack.back();
      const int k = l_pivot_lookup[node];
      if (pos < lr_start[k + 1]) {
        const int child = lr_index[pos++];
        if (!dfs.mark[child]) {
          dfs.mark[child] = 1;
          dfs.stack.push_back(child);
          dfs.stack.push_back(lr_start[l_pivot_lookup[child]]);
        }
      } else {
        dfs.order.push_back(node);
        dfs.stack.pop_back();
        dfs.stack.pop_back();
      }
    }
  }
  rhs.count = 0;
  for (int t = static_cast<int>(dfs.order.size()) - 1; t >= 0; t--) {
    const int r = dfs.order[t];
    dfs.mark[r] = 0;
    const double v = rhs.array[r];
    if (v == 0) continue;
    rhs.index[rhs.count++] = r;
    if (std::fabs(v) < kHgTiny) continue;
    const int k = l_pivot_lookup[r];
    for (int e = lr_start[k]; e < lr_start[k + 1]; e++) {
      const int i = lr_index[e];
      const double v1 = rhs.array[i] - lr_value[e] * v;
      rhs.array[i] = std::fabs(v1) < kHgTiny ? kHgZero : v1;
    }
  }
}

void ZErevor::ftranFtRowEtas(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_index.size());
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
  for (int t = static_cast<int>(pf_pivot_index.size()) - 1; t >= 0; t--) {
    const int p = pf_pivot_index[t];
    const double v = rhs.array[p];
    if (v == 0) continue;
    for (int e = pf_start[t]; e < pf_start[t + 1]; e++) addTo(rhs, pf_index[e], -pf_value[e] * v);
  }
}

void ZErevor::ftranPF(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_index.size());
  for (int t = 0; t < n; t++) {
    const int p = pf_pivot_index[t];
    double v = rhs.array[p];
    if (v == 0) continue;
    v /= pf_pivot_value[t];
    rhs.array[p] = std::fabs(v) < kHgTiny ? kHgZero : v;
    for (int e = pf_start[t]; e < pf_start[t + 1]; e++) addTo(rhs, pf_index[e], -pf_value[e] * v);
  }
}

void ZErevor::btranPF(HVector& rhs) const {
  for (int t = static_cast<int>(pf_pivot_index.size()) - 1; t >= 0; t--) {
    const int p = pf_pivot_index[t];
    double v = rhs.array[p];
    for (int e = pf_start[t]; e < pf_start[t + 1]; e++) v -= pf_value[e] * rhs.array[pf_index[e]];
    v /= pf_pivot_value[t];
    if (v != 0 || rhs.array[p] != 0) {
      if (rhs.array[p] == 0) rhs.index[rhs.count++] = p;
      rhs.array[p] = std::fabs(v) < kHgTiny ? kHgZero : v;
    }
  }
}

// Rank-one pairs (column part, row part): x -= column * (row . x) / pivot.
void ZErevor::ftranMPF(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_value.size());
  for (int t = 0; t < n; t++) {
    double d = 0;
    for (int e = pf_start[2 * t + 1]; e < pf_start[2 * t + 2]; e++) d += pf_value[e] * rhs.array[pf_index[e]];
    if (d == 0) continue;
    d /= pf_pivot_value[t];
    for (int e = pf_start[2 * t]; e < pf_start[2 * t + 1]; e++) addTo(rhs, pf_index[e], -pf_value[e] * d);
  }
}

void ZErevor::btranMPF(HVector& rhs) const {
  for (int t = static_cast<int>(pf_pivot_value.size()) - 1; t >= 0; t--) {
    double d = 0;
    for (int e = pf_start[2 * t]; e < pf_start[2 * t + 1]; e++) d += pf_value[e] * rhs.array[pf_index[e]];
    if (d == 0) continue;
    d /= pf_pivot_value[t];
    for (int e = pf_start[2 * t + 1]; e < pf_start[2 * t + 2]; e++) addTo(rhs, pf_index[e], -pf_value[e] * d);
  }
}

void ZErevor::ftranAPF(HVector& rhs) const {
  for (int t = static_cast<int>(pf_pivot_value.size()) - 1; t >= 0; t--) {
    double d = 0;
    for (int e = pf_start[2 * t + 1]; e < pf_start[2 * t + 2]; e++) d += pf_value[e] * rhs.array[pf_index[e]];
    if (d == 0) continue;
    d /= pf_pivot_value[t];
    for (int e = pf_start[2 * t]; e < pf_start[2 * t + 1]; e++) addTo(rhs, pf_index[e], -pf_value[e] * d);
  }
}

void ZErevor::btranAPF(HVector& rhs) const {
  const int n = static_cast<int>(pf_pivot_value.size());
  for (int t = 0; t < n; t++) {
    double d = 0;
    for (int e = pf_start[2 * t]; e < pf_start[2 * t + 1]; e++) d += pf_value[e] * rhs.array[pf_index[e]];
    if (d == 0) continue;
    d /= pf_pivot_value[t];
    for (int e = pf_start[2 * t + 1]; e < pf_start[2 * t + 2]; e++) addTo(rhs, pf_index[e], -pf_value[e] * d);
  }
}

void ZErevor::ftranCall(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  clockStart(clocks, kClockFtran);
  if (rhs.count < 0) rhs.reIndex();
  if (update_method == kUpdateMethodApf) {
    clockStart(clocks, kClockFtranLowerApf);
    if (rhs.packFlag) rhs.pack();  // APF keeps the original column
    ftranAPF(rhs);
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
  if (rhs.packFlag && (update_method == kUpdateMethodFt || update_method == kUpdateMethodMpf)) {
    rhs.tight();
    rhs.pack();
  }
  clockStart(clocks, kClockFtranUpper);
  ftranU(rhs, expected_density, clocks);
  clockStop(clocks, kClockFtranUpper);
  if (update_method == kUpdateMethodPf) {
    clockStart(clocks, kClockFtranUpperPf);
    ftranPF(rhs);
    clockStop(clocks, kClockFtranUpperPf);
  }
  rhs.tight();
  if (rhs.packFlag) rhs.pack();
  clockStop(clocks, kClockFtran);
}

void ZErevor::btranCall(HVector& rhs, double expected_density, HgTimerClock* clocks) const {
  clockStart(clocks, kClockBtran);
  if (rhs.count < 0) rhs.reIndex();
  if (update_method == kUpdateMethodPf) {
    clockStart(clocks, kClockBtranUpperPf);
    btranPF(rhs);
    clockStop(clocks, kClockBtranUpperPf);
  }
  clockStart(clocks, kClockBtranUpper);
  btranU(rhs, expected_density, clocks);
  clockStop(clocks, kClockBtranUpper);
  if (rhs.packFlag && (update_method == kUpdateMethodFt || update_method == kUpdateMethodMpf)) {
    rhs.tight();
    rhs.pack();
  }
  if (update_method == kUpdateMethodMpf) {
    clockStart(clocks, kClockBtranUpperMpf);
    btranMPF(rhs);
    clockStop(clocks, kClockBtranUpperMpf);
  }
  if (update_method == kUpdateMethodFt) {
    clockStart(clocks, kClockBtranUpperFt);
    btranFtRowEtas(rhs);
    clockStop(clocks, kClockBtranUpperFt);
  }
  clockStart(clocks, kClockBtranLower);
  btranL(rhs, expected_density, clocks);
  clockStop(clocks, kClockBtranLower);
  if (update_method == kUpdateMethodApf) {
    clockStart(clocks, kClockBtranLowerApf);
    btranAPF(rhs);
    clockStop(clocks, kClockBtranLowerApf);
  }
  rhs.tight();
  if (rhs.packFlag) rhs.pack();
  clockStop(clocks, kClockBtran);
}

void ZErevor::ftranCall(std::vector<double>& vector, HgTimerClock* clock) {
  HVector rhs;
  rhs.setup(num_row);
  rhs.array = vector;
  rhs.count = -1;
  ftranCall(rhs, 1.0, clock);
  vector = rhs.array;
}

void ZErevor::btranCall(std::vector<double>& vector, HgTimerClock* clock) {
  HVector rhs;
  rhs.setup(num_row);
  rhs.array = vector;
  rhs.count = -1;
  btranCall(rhs, 1.0, clock);
  vector = rhs.array;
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
    case kUpdateMethodFt: updateFT(aq, ep, *iRow); break;
    case kUpdateMethodPf: updatePF(aq, *iRow, hint); break;
    case kUpdateMethodMpf: updateMPF(aq, ep, *iRow, hint); break;
    case kUpdateMethodApf: updateAPF(aq, ep, *iRow); break;
    default: return;
  }
  update_count++;
  if (update_fill_total > update_fill_limit) *hint = 1;
}

void ZErevor::urAppend(int k, int row_index, double value) {
  if (ur_space[k] <= 0) {
    // Move the row to the end with fresh room.
    const int count = ur_lastp[k] - ur_start[k];
    const int new_start = static_cast<int>(ur_index.size());
    const int room = count + kUrSpare + 5;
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
  const double new_pivot = alpha * old_pivot;
  // Row eta from the partial BTRAN of e_p: eta_m = -y_m / y_p.
  double yp = 0;
  for (int i = 0; i < ep->packCount; i++)
    if (ep->packIndex[i] == p) yp = ep->packValue[i];
  if (yp == 0) yp = 1.0 / old_pivot;
  pf_pivot_index.push_back(p);
  for (int i = 0; i < ep->packCount; i++) {
    const int r = ep->packIndex[i];
    if (r == p) continue;
    const double eta = -ep->packValue[i] / yp;
    if (std::fabs(eta) < kHgTiny) continue;
    pf_index.push_back(r);
    pf_value.push_back(eta);
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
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
  u_pivot_index[kp] = -1;
  // The spike becomes the last U column.
  const int K = static_cast<int>(u_pivot_index.size());
  u_pivot_index.push_back(p);
  u_pivot_value.push_back(new_pivot);
  u_pivot_lookup[p] = K;
  u_start.push_back(static_cast<int>(u_index.size()));
  ur_start.push_back(static_cast<int>(ur_index.size()));
  ur_lastp.push_back(static_cast<int>(ur_index.size()));
  ur_space.push_back(0);
  for (int i = 0; i < aq->packCount; i++) {
    const int r = aq->packIndex[i];
    const double v = aq->packValue[i];
    if (r == p || std::fabs(v) < kHgTiny) continue;
    u_index.push_back(r);
    u_value.push_back(v);
    urAppend(u_pivot_lookup[r], p, v);
  }
  u_last_p.push_back(static_cast<int>(u_index.size()));
  update_fill_total += aq->packCount + ep->packCount;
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
    for (int k = 0; k < col[m]->packCount; k++) scatter(col[m]->packIndex[k], col[m]->packValue[k]);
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
    for (int k = 0; k < row[m]->packCount; k++) scatter(row[m]->packIndex[k], row[m]->packValue[k]);
    if (m > 0) {
      for (const auto& [pos, j] : sorted) {
        (void)pos;
        const double c = dwork[r[j]];
        if (std::fabs(c) > kTiny) {
          const double factor = -old_pivot[j] * c;
          for (int k = 0; k < row[j]->packCount; k++) scatter(row[j]->packIndex[k], factor * row[j]->packValue[k]);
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

void ZErevor::updatePF(HVector* aq, int p, int*) {
  pf_pivot_index.push_back(p);
  pf_pivot_value.push_back(aq->array[p]);
  for (int i = 0; i < aq->packCount; i++) {
    const int r = aq->packIndex[i];
    if (r == p || std::fabs(aq->packValue[i]) < kHgTiny) continue;
    pf_index.push_back(r);
    pf_value.push_back(aq->packValue[i]);
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  update_fill_total += aq->packCount;
}

void ZErevor::updateMPF(HVector* aq, HVector* ep, int p, int*) {
  // Column part: partial FTRAN of aq minus the U column of position p (with its pivot).
  const int kp = u_pivot_lookup[p];
  std::vector<int> touched;
  for (int i = 0; i < aq->packCount; i++) {
    const int r = aq->packIndex[i];
    if (dot_work_[r] == 0) touched.push_back(r);
    dot_work_[r] += aq->packValue[i];
    if (dot_work_[r] == 0) dot_work_[r] = kHgZero;
  }
  for (int t = u_start[kp]; t < u_last_p[kp]; t++) {
    const int r = u_index[t];
    if (dot_work_[r] == 0) touched.push_back(r);
    dot_work_[r] -= u_value[t];
    if (dot_work_[r] == 0) dot_work_[r] = kHgZero;
  }
  if (dot_work_[p] == 0) touched.push_back(p);
  dot_work_[p] -= u_pivot_value[kp];
  if (dot_work_[p] == 0) dot_work_[p] = kHgZero;
  for (int r : touched) {
    if (std::fabs(dot_work_[r]) >= kHgTiny) {
      pf_index.push_back(r);
      pf_value.push_back(dot_work_[r]);
    }
    dot_work_[r] = 0;
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  for (int i = 0; i < ep->packCount; i++) {
    if (std::fabs(ep->packValue[i]) < kHgTiny) continue;
    pf_index.push_back(ep->packIndex[i]);
    pf_value.push_back(ep->packValue[i]);
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  pf_pivot_value.push_back(aq->array[p]);
  pf_pivot_index.push_back(p);
  update_fill_total += aq->packCount + ep->packCount;
}

void ZErevor::updateAPF(HVector* aq, HVector* ep, int p) {
  // Column part: the entering column (original) minus the leaving one.
  std::vector<int> touched;
  auto add = [&](int r, double v) {
    if (dot_work_[r] == 0) touched.push_back(r);
    dot_work_[r] += v;
    if (dot_work_[r] == 0) dot_work_[r] = kHgZero;
  };
  for (int i = 0; i < aq->packCount; i++) add(aq->packIndex[i], aq->packValue[i]);
  const int leaving = basic_index[p];
  if (leaving >= num_col) {
    add(leaving - num_col, -1.0);
  } else {
    for (int e = a_start[leaving]; e < a_start[leaving + 1]; e++) add(a_index[e], -a_value[e]);
  }
  for (int r : touched) {
    if (std::fabs(dot_work_[r]) >= kHgTiny) {
      pf_index.push_back(r);
      pf_value.push_back(dot_work_[r]);
    }
    dot_work_[r] = 0;
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  for (int i = 0; i < ep->packCount; i++) {
    if (std::fabs(ep->packValue[i]) < kHgTiny) continue;
    pf_index.push_back(ep->packIndex[i]);
    pf_value.push_back(ep->packValue[i]);
  }
  pf_start.push_back(static_cast<int>(pf_index.size()));
  pf_pivot_value.push_back(aq->array[p]);
  pf_pivot_index.push_back(p);
  update_fill_total += aq->packCount + ep->packCount;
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
