// The LU factor of a basis matrix: its set-up for a matrix and basis, the pivot threshold and time
// limit, and the snapshot of the factors.
#include <algorithm>
#include <cmath>
#include <memory>

#include "vavo/util/HgSparseMatrix.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {

// Prepares an LU factor for a later build and copies finished factors in and out. The setup
// overloads and the matrix-object form of setupGeneral all forward to the array form of
// setupGeneral, which stores pointers to the caller's matrix and basic_index and sizes the work
// arrays. It also resets the pivot threshold and the time limit, so setPivotThreshold and
// setTimeLimit take effect only when called after it. setupMatrix swaps the matrix pointers alone,
// and getInvert and setInvert carry the factor arrays without the basis they belong to.
void ZErevor::setupGeneral(int num_col_, int num_row_, int num_basic_, const int* a_start_, const int* a_index_,
                           const double* a_value_, int* basic_index_, double threshold, double tolerance,
                           int debug_level_, const HgLogOptions* log_options_, bool, int update_method_) {
  num_col = num_col_;
  num_row = num_row_;
  num_basic = num_basic_;
  inverse_num_row = num_row > 0 ? 1.0 / num_row : 0.0;
  // The matrix arrays and basic_index are borrowed, so they must outlive the factor's use of them.
  // A build also writes through basic_index to reorder it by pivot row.
  a_start = a_start_;
  a_index = a_index_;
  a_value = a_value_;
  a_matrix_valid = true;
  basic_index = basic_index_;
  // NaN needs its own case because std::max and std::min would pass it through here. Other values
  // are clamped: 0.9 becomes 0.5 and 0.0001 becomes 0.0008.
  pivot_threshold = std::isnan(threshold) ? kMinPivotThreshold
                                          : std::min(std::max(threshold, kMinPivotThreshold), kMaxPivotThreshold);
  pivot_tolerance = std::isnan(tolerance) ? 0.0 : std::min(std::max(tolerance, 0.0), 1.0);
  debug_level = debug_level_;
  time_limit = kHgInf;
  // The factor logs through its own copy of the caller's three log values.
  log_settings = std::make_shared<LogSettings>();
  log_options.clear();
  if (log_options_ != nullptr) {
    // The struct copy also brings in the caller's three pointers, which are redirected to
    // log_settings below.
    log_options = *log_options_;
    if (log_options_->output_flag != nullptr) log_settings->output_flag = *log_options_->output_flag;
    if (log_options_->log_to_console != nullptr) log_settings->log_to_console = *log_options_->log_to_console;
    if (log_options_->log_dev_level != nullptr) log_settings->log_dev_level = *log_options_->log_dev_level;
  } else {
    log_settings->output_flag = false;
    log_settings->log_to_console = true;
    log_settings->log_dev_level = 0;
  }
  // A copied factor shares log_settings through the shared_ptr, so these pointers stay valid in
  // the copy even after the source is destroyed.
  log_options.output_flag = &log_settings->output_flag;
  log_options.log_to_console = &log_settings->log_to_console;
  log_options.log_dev_level = &log_settings->log_dev_level;
  update_method = update_method_;
  // Without a record, the next build factorizes from scratch instead of replaying old pivots.
  refactor_info.clear();
  // Room for the densest g columns of A and a diagonal: count the columns by their length.
  const int g = std::max(num_row, num_basic);
  iwork.assign(num_row + 1, 0);
  for (int j = 0; j < num_col; j++) iwork[std::min(a_start[j + 1] - a_start[j], num_row)]++;
  int counted = 0, entries = 0;
  // Walks from the longest columns down and takes whole buckets, so it may count more than g
  // columns. With num_row = 3, g = 3 and lengths 3, 2, 2, 1, it adds 3, then 4, and stops with a
  // limit of 3 + 7 = 10.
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
  // The cast comes before the doubling, so the product cannot overflow int.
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
  // Passing num_row_ as the basis size makes the basis square.
  setupGeneral(num_col_, num_row_, num_row_, a_start_, a_index_, a_value_, basic_index_, threshold, tolerance,
               debug_level_, log_options_, flag, update_method_);
}

void ZErevor::setup(const HgSparseMatrix& a, std::vector<int>& basic_index_, double threshold, double tolerance,
                    int debug_level_, const HgLogOptions* log_options_) {
  const int nb = static_cast<int>(basic_index_.size());
  // An empty basis leaves the earlier set-up untouched.
  if (nb <= 0) return;
  setupGeneral(a.num_col_, a.num_row_, nb, a.start_.data(), a.index_.data(), a.value_.data(), basic_index_.data(),
               threshold, tolerance, debug_level_, log_options_, true, kUpdateMethodFt);
}

// The dimensions, basic_index and any recorded pivots stay as they are, so the new arrays must
// agree with them.
void ZErevor::setupMatrix(const int* a_start_, const int* a_index_, const double* a_value_) {
  a_start = a_start_;
  a_index = a_index_;
  a_value = a_value_;
  a_matrix_valid = true;
}

void ZErevor::setupMatrix(const HgSparseMatrix* a) { setupMatrix(a->start_.data(), a->index_.data(), a->value_.data()); }

bool ZErevor::setPivotThreshold(double v) {
  // The negated test also rejects NaN. Out-of-range values are refused here, not clamped: 0.6
  // returns false and keeps the old threshold.
  if (!(v >= kMinPivotThreshold && v <= kMaxPivotThreshold)) return false;
  pivot_threshold = v;
  return true;
}

// A negative value removes the limit, while zero remains a real one.
void ZErevor::setTimeLimit(double seconds) { time_limit = seconds < 0 ? kHgInf : seconds; }

// ----------------------------------------------------------------------------------------------
// Snapshot

InvertibleRepresentation ZErevor::getInvert() const {
  // The vectors are copied, so later updates to the factor do not alter the snapshot.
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

// basic_index, update_count and the fill counters are not restored, so the caller must have
// basic_index in the order that matches these factors.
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
  // The layout of the update etas depends on update_method: MPF and APF use two ranges per eta,
  // the others one. A snapshot therefore fits only a factor with the same method.
  pf_start = r.pf_start;
  pf_index = r.pf_index;
  pf_value = r.pf_value;
  pf_pivot_index = r.pf_pivot_index;
  pf_pivot_value = r.pf_pivot_value;
}

// Developer report: to the debug log, not standard output.

}  // namespace vavo
