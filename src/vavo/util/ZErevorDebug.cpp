// Developer reports of the LU factor: the rank-deficiency handling, pivot sizes, and printed dumps
// of the factors and of the active kernel.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "vavo/util/ZErevor.hpp"

namespace vavo {

namespace {

void logList(const HgLogOptions& log_options, const char* name, const int* values, int count) {
  hgLogDev(log_options, HgLogType::kWarning, "%s", name);
  for (int i = 0; i < count; i++) hgLogDev(log_options, HgLogType::kWarning, " %2d", values[i]);
}

void logIndex(const HgLogOptions& log_options, int count) {
  hgLogDev(log_options, HgLogType::kWarning, "Index  ");
  for (int i = 0; i < count; i++) hgLogDev(log_options, HgLogType::kWarning, " %2d", i);
}

// A vector is printed within its length only.
void logVector(const HgLogOptions& log_options, const char* name, const std::vector<int>& v, int count) {
  // With a count of 8 and a vector of 5 entries, 5 are printed; an empty vector prints its name
  // alone.
  logList(log_options, name, v.data(), std::min(count, static_cast<int>(v.size())));
}

}  // namespace

// call_id picks the stage to report: 0 shows the permutation, the work array and the basic
// variables, 1 the rows and columns without pivot, 2 the permutation again; other values print
// nothing. Debug level 0 silences every stage, and the size limits keep out large problems, since
// the lists print one value per row.
void debugReportRankDeficiency(int call_id, int debug_level, const HgLogOptions& log_options, int num_row,
                               const std::vector<int>& permute, const std::vector<int>& iwork, const int* basic_index,
                               int num_basic, int rank_deficiency, const std::vector<int>& row_with_no_pivot,
                               const std::vector<int>& col_with_no_pivot) {
  if (debug_level == 0) return;
  if (call_id == 0) {
    if (num_row > 123) return;
    hgLogDev(log_options, HgLogType::kWarning, "buildRankDeficiency0:\n");
    logIndex(log_options, num_row);
    logVector(log_options, "Perm   ", permute, num_row);
    logVector(log_options, "Iwork  ", iwork, num_row);
    logList(log_options, "BaseI  ", basic_index, std::min(num_row, num_basic));
  } else if (call_id == 1) {
    // This limit is on the deficiency because the two lists have one entry per missing pivot. With
    // 500 rows and a deficiency of 3 they are printed, and the row test below then leaves out
    // iwork.
    if (rank_deficiency > 100) return;
    hgLogDev(log_options, HgLogType::kWarning, "buildRankDeficiency1:\n");
    logIndex(log_options, rank_deficiency);
    logVector(log_options, "row_with_no_pivot  ", row_with_no_pivot, rank_deficiency);
    logVector(log_options, "col_with_no_pivot  ", col_with_no_pivot, rank_deficiency);
    if (num_row > 123) return;
    logIndex(log_options, num_row);
    logVector(log_options, "Iwork  ", iwork, num_row);
  } else if (call_id == 2) {
    if (num_row > 123) return;
    hgLogDev(log_options, HgLogType::kWarning, "buildRankDeficiency2:\n");
    logIndex(log_options, num_row);
    logVector(log_options, "Perm   ", permute, num_row);
  }
}

// Stage 0 prints iwork and basic_index, stage 1 basic_index alone under another label, so the
// entries changed between the two calls can be compared.
void debugReportMarkSingC(int call_id, int debug_level, const HgLogOptions& log_options, int num_row,
                          const std::vector<int>& iwork, const int* basic_index, int num_basic) {
  if (debug_level == 0 || num_row > 123) return;
  if (call_id == 0) {
    hgLogDev(log_options, HgLogType::kWarning, "MarkSingC1\n");
    logIndex(log_options, num_row);
    logVector(log_options, "iwork  ", iwork, num_row);
    logList(log_options, "BaseI  ", basic_index, std::min(num_row, num_basic));
  } else if (call_id == 1) {
    hgLogDev(log_options, HgLogType::kWarning, "MarkSingC2\n");
    logIndex(log_options, num_row);
    logList(log_options, "NwBaseI", basic_index, std::min(num_row, num_basic));
  }
}

// Gathers the active entries left in the columns without pivot into a dense square matrix, one row
// and one column per missing pivot, and prints it. It needs both no-pivot lists and the negative
// codes in iwork to be set, with the kernel columns still in place. A deficiency above 10 is not
// reported, which caps the matrix at 100 values.
void ZErevor::debugReportRankDeficientASM() const {
  if (debug_level == 0 || rank_deficiency > 10) return;
  const int n = rank_deficiency;
  std::vector<double> asm_value(static_cast<size_t>(n) * n, 0.0);
  for (int k = 0; k < n; k++) {
    const int pos = col_with_no_pivot[k];
    if (pos >= num_basic) continue;  // an added position has no column
    // Active entries fill the front of a column's room, so the start and the active count bound
    // them; the inactive ones at the far end are left out.
    for (int q = kc_start[pos]; q < kc_start[pos] + kc_count_active[pos]; q++) {
      const int r = kc_index[q];
      const double value = kc_value[q];
      // iwork codes the i-th row without pivot as -i - 1, so -3 gives i = 2. A zero or positive
      // code gives a negative i, which the next test catches before it can index asm_value.
      const int i = -iwork[r] - 1;
      if (i < 0 || i >= n) {
        hgLogDev(log_options, HgLogType::kWarning, "STRANGE: 0 > i = %d || %d = i >= rank_deficiency = %d\n", i, i,
                 n);
        continue;
      }
      // A row that disagrees with the list is logged, but its value is still stored, as i is in
      // range.
      if (r != row_with_no_pivot[i])
        hgLogDev(log_options, HgLogType::kWarning, "STRANGE: %d = row_with_no_pivot[i] != ASMrow = %d\n",
                 row_with_no_pivot[i], r);
      hgLogDev(log_options, HgLogType::kWarning, "Setting ASM(%2d, %2d) = %11.4g\n", i, k, value);
      asm_value[static_cast<size_t>(i) * n + k] = value;
    }
  }
  hgLogDev(log_options, HgLogType::kWarning, "ASM:                    ");
  for (int k = 0; k < n; k++) hgLogDev(log_options, HgLogType::kWarning, " %11d", k);
  hgLogDev(log_options, HgLogType::kWarning, "\n                        ");
  for (int k = 0; k < n; k++) hgLogDev(log_options, HgLogType::kWarning, " %11d", col_with_no_pivot[k]);
  hgLogDev(log_options, HgLogType::kWarning, "\n                        ");
  for (int k = 0; k < n; k++) hgLogDev(log_options, HgLogType::kWarning, "------------");
  for (int i = 0; i < n; i++) {
    hgLogDev(log_options, HgLogType::kWarning, "%11d %11d|", i, row_with_no_pivot[i]);
    for (int k = 0; k < n; k++)
      hgLogDev(log_options, HgLogType::kWarning, " %11.4g", asm_value[static_cast<size_t>(i) * n + k]);
  }
}

void debugLogRankDeficiency(int debug_level, const HgLogOptions& log_options, int rank_deficiency,
                            int basis_matrix_num_el, int invert_num_el, int kernel_dim, int kernel_num_el, int nwork) {
  if (!rank_deficiency || !debug_level) return;
  hgLogDev(log_options, HgLogType::kWarning,
           "Rank deficiency %1d: basis_matrix (%d el); INVERT (%d el); kernel (%d dim; %d el): nwork = %d\n",
           rank_deficiency, basis_matrix_num_el, invert_num_el, kernel_dim, kernel_num_el, nwork);
}

// Reduces the pivots to their smallest and largest magnitude and their geometric mean. The mean
// goes through logarithms so that a long product cannot overflow or underflow: pivots 1 and 100
// give logs 0 and 4.605, mean 2.303 and a result of 10. A zero pivot has log minus infinity and
// brings the mean to 0.
void debugPivotValueAnalysis(int debug_level, const HgLogOptions& log_options, int num_pivot,
                             const std::vector<double>& pivot_value) {
  if (debug_level <= 0) return;
  double min_pivot = kHgInf, max_pivot = 0, sum_log = 0;
  const int n = std::min(num_pivot, static_cast<int>(pivot_value.size()));
  for (int i = 0; i < n; i++) {
    const double v = std::fabs(pivot_value[i]);
    min_pivot = std::min(min_pivot, v);
    max_pivot = std::max(max_pivot, v);
    sum_log += std::log(v);
  }
  const double mean = std::exp(sum_log / n);  // NaN without pivots
  // At level 1 the line appears only when some pivot is below 1e-8, and so not at all without
  // pivots; higher levels print it in either case.
  if (debug_level == 1 && !(n > 0 && min_pivot < 1e-8)) return;
  hgLogDev(log_options, HgLogType::kError, "InvertPivotAnalysis: %d pivots: Min %g; Mean %g; Max %g\n", n, min_pivot,
           mean, max_pivot);
}

void ZErevor::reportIntVector(const std::string& name, const std::vector<int>& entry) {
  const int n = static_cast<int>(entry.size());
  // The header takes 34 characters for a name of up to 12 and numbers of up to four digits: 12 + 6
  // + 4 + 6 + 4 + 2. Continuation lines are padded by the same 34 to keep the columns aligned.
  std::printf("%-12s: siz %4d; cap %4d: ", name.c_str(), n, static_cast<int>(entry.capacity()));
  for (int i = 0; i < n; i++) {
    std::printf("%11d ", entry[i]);
    // The second test avoids a dangling break: 10 entries stay on one line, 11 break after the
    // tenth.
    if ((i + 1) % 10 == 0 && i + 1 < n) std::printf("\n%34s", "");
  }
  std::printf("\n");
}

void ZErevor::reportDoubleVector(const std::string& name, const std::vector<double>& entry) {
  const int n = static_cast<int>(entry.size());
  std::printf("%-12s: siz %4d; cap %4d: ", name.c_str(), n, static_cast<int>(entry.capacity()));
  for (int i = 0; i < n; i++) {
    std::printf("%11.4g ", entry[i]);
    if ((i + 1) % 10 == 0 && i + 1 < n) std::printf("\n%34s", "");
  }
  std::printf("\n");
}

// l_u_or_both is a bit mask: 1 prints L, 2 prints U, 3 both, and anything else returns at once.
// With full set, the lookup arrays and row-wise copies are added, and the pf arrays too when both
// factors are asked for.
void ZErevor::reportLu(int l_u_or_both, bool full) const {
  if (l_u_or_both < 1 || l_u_or_both > 3) return;
  if (l_u_or_both & 1) {
    std::printf("L%s:\n", full ? " - full" : "");
    if (full) {
      reportIntVector("l_pivot_lookup", l_pivot_lookup);
      reportIntVector("l_pivot_index", l_pivot_index);
    }
    reportIntVector("l_start", l_start);
    reportIntVector("l_index", l_index);
    reportDoubleVector("l_value", l_value);
    if (full) {
      reportIntVector("lr_start", lr_start);
      reportIntVector("lr_index", lr_index);
      reportDoubleVector("lr_value", lr_value);
    }
  }
  if (l_u_or_both & 2) {
    std::printf("U%s:\n", full ? " - full" : "");
    if (full) reportIntVector("u_pivot_lookup", u_pivot_lookup);
    reportIntVector("u_pivot_index", u_pivot_index);
    reportDoubleVector("u_pivot_value", u_pivot_value);
    reportIntVector("u_start", u_start);
    if (full) reportIntVector("u_last_p", u_last_p);
    reportIntVector("u_index", u_index);
    reportDoubleVector("u_value", u_value);
    if (full) {
      reportIntVector("ur_start", ur_start);
      reportIntVector("ur_lastp", ur_lastp);
      reportIntVector("ur_space", ur_space);
      for (size_t k = 0; k < ur_start.size(); k++) {
        // ur_lastp is one past the last used entry, so a row whose range is empty is skipped.
        if (ur_lastp[k] <= ur_start[k]) continue;
        std::printf("UR    Row %2d: ", static_cast<int>(k));
        for (int e = ur_start[k]; e < ur_lastp[k]; e++) std::printf("%11d ", ur_index[e]);
        // Fourteen blanks match the width of the row label, which puts each value under its index
        // for row numbers below 100.
        std::printf("\n%14s", "");
        for (int e = ur_start[k]; e < ur_lastp[k]; e++) std::printf("%11.4g ", ur_value[e]);
        std::printf("\n");
      }
    }
  }
  if (l_u_or_both == 3 && full) {
    reportDoubleVector("pf_pivot_value", pf_pivot_value);
    reportIntVector("pf_pivot_index", pf_pivot_index);
    reportIntVector("pf_start", pf_start);
    reportIntVector("pf_index", pf_index);
    reportDoubleVector("pf_value", pf_value);
  }
}

// Walks the column count lists upwards from 1, so columns appear in order of active count and
// those without active entries are left out. The merit shown is (row count - 1) * (column count -
// 1), so counts 3 and 4 give 6, and OK marks the entries that pass the same threshold test as in
// markowitzSearch.
void ZErevor::reportAsm() const {
  const int num_pos = static_cast<int>(kc_count_active.size());
  for (int c = 1; c <= num_row && c < static_cast<int>(col_list_head.size()); c++) {
    for (int j = col_list_head[c]; j >= 0 && j < num_pos; j = col_list_next[j]) {
      const int s = kc_start[j], e = s + kc_count_active[j];
      std::printf("Col %4d: count = %2d; min_pivot = %10.4g; [%4d, %4d)\n", j, c, kc_min_pivot[j], s, e);
      for (int k = s; k < e; k++) {
        const int r = kc_index[k];
        const int rc = kr_count[r];
        std::printf("   Row %4d; Count = %2d; Merit = %11.4g; Value = %11.4g: %s\n", r, rc,
                    static_cast<double>(rc - 1) * (c - 1), kc_value[k],
                    std::fabs(kc_value[k]) >= kc_min_pivot[j] ? "OK" : "");
      }
    }
  }
}

}  // namespace vavo
