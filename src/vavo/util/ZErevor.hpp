#pragma once
// Sparse LU factorization of a simplex basis matrix B with updates after basis changes.
//
// B has num_row rows; basis position k holds basic_index[k]: a column of A (index < num_col) or the
// unit column of row (index - num_col). A is the caller's column-wise matrix (num_col + 1 starts).
// After build, basic_index is permuted so that entry r holds the variable pivoted on row r.
//
// Factors, all in pivot order (pivot k has row u_pivot_index[k]):
//   L: column etas l_start/l_index/l_value; pivot k's eta has row l_pivot_index[k]; FTRAN applies
//      x_i -= l * x_pivot_row. lr_*: the same entries row-wise for BTRAN.
//   U: column k (u_start[k]..u_last_p[k]) holds entries in rows pivoted before k; u_pivot_value[k]
//      its pivot. ur_*: row-wise copy by pivot position (ur_start[k]..ur_lastp[k], spare ur_space[k]).
//      A retired position (after an update) has u_pivot_index -1.
//   Updates: FT appends U columns and row etas (pf_*); PF appends column etas after U; MPF rank-one
//   pairs applied between L and U; APF rank-one pairs applied before L.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/util/HVector.hpp"

namespace vavo {

class HgSparseMatrix;
struct HgTimerClock;
class HgTimer;

enum UpdateMethod : int { kUpdateMethodFt = 1, kUpdateMethodPf = 2, kUpdateMethodMpf = 3, kUpdateMethodApf = 4 };
enum PivotType : int8_t { kPivotLogical = 0, kPivotUnit = 1, kPivotRowSingleton = 2, kPivotColSingleton = 3, kPivotMarkowitz = 4 };

inline constexpr double kMinPivotThreshold = 0.0008;
inline constexpr double kMaxPivotThreshold = 0.5;
inline constexpr double kDefaultPivotThreshold = 0.1;
inline constexpr double kDefaultPivotTolerance = 1e-10;
inline constexpr int kBuildKernelFailed = -1;

struct RefactorInfo {
  bool use = false;
  std::vector<int> pivot_row;
  std::vector<int> pivot_var;
  std::vector<int8_t> pivot_type;
  double build_synthetic_tick = 0;
  void clear() {
    use = false;
    build_synthetic_tick = 0;
    pivot_row.clear();
    pivot_var.clear();
    pivot_type.clear();
  }
};

struct InvertibleRepresentation {
  std::vector<int> l_pivot_index, l_pivot_lookup, l_start, l_index;
  std::vector<double> l_value;
  std::vector<int> lr_start, lr_index;
  std::vector<double> lr_value;
  std::vector<int> u_pivot_lookup, u_pivot_index;
  std::vector<double> u_pivot_value;
  std::vector<int> u_start, u_last_p, u_index;
  std::vector<double> u_value;
  std::vector<int> ur_start, ur_lastp, ur_space, ur_index;
  std::vector<double> ur_value;
  std::vector<int> pf_start, pf_index;
  std::vector<double> pf_value;
  std::vector<int> pf_pivot_index;
  std::vector<double> pf_pivot_value;
  // Empties every vector and keeps its storage for the next snapshot.
  void clear() {
    for (std::vector<int>* v : {&l_pivot_index, &l_pivot_lookup, &l_start, &l_index, &lr_start, &lr_index,
                                &u_pivot_lookup, &u_pivot_index, &u_start, &u_last_p, &u_index, &ur_start, &ur_lastp,
                                &ur_space, &ur_index, &pf_start, &pf_index, &pf_pivot_index})
      v->clear();
    for (std::vector<double>* v : {&l_value, &lr_value, &u_pivot_value, &u_value, &ur_value, &pf_value, &pf_pivot_value})
      v->clear();
  }
};

class ZErevor {
 public:
  void setupGeneral(int num_col, int num_row, int num_basic, const int* a_start, const int* a_index,
                    const double* a_value, int* basic_index, double pivot_threshold = kDefaultPivotThreshold,
                    double pivot_tolerance = kDefaultPivotTolerance, int debug_level = 0,
                    const HgLogOptions* log_options = nullptr, bool flag = true,
                    int update_method = kUpdateMethodFt);
  void setupGeneral(const HgSparseMatrix* a_matrix, int num_basic, int* basic_index, double pivot_threshold,
                    double pivot_tolerance, int debug_level, const HgLogOptions* log_options);
  void setup(int num_col, int num_row, const int* a_start, const int* a_index, const double* a_value,
             int* basic_index, double pivot_threshold = kDefaultPivotThreshold,
             double pivot_tolerance = kDefaultPivotTolerance, int debug_level = 0,
             const HgLogOptions* log_options = nullptr, bool flag = true, int update_method = kUpdateMethodFt);
  void setup(const HgSparseMatrix& a_matrix, std::vector<int>& basic_index, double pivot_threshold,
             double pivot_tolerance, int debug_level, const HgLogOptions* log_options);
  void setupMatrix(const int* a_start, const int* a_index, const double* a_value);
  void setupMatrix(const HgSparseMatrix* a_matrix);
  bool setPivotThreshold(double new_pivot_threshold);
  void setTimeLimit(double seconds);

  // Factorizes the basis; 0 for full rank, the rank deficiency otherwise (the basis is then repaired
  // with logicals), kBuildKernelFailed when the time limit stopped it.
  // With fewer basis columns than rows: the deficiency beyond the missing columns, and the factors
  // are not finished; rows for the missing columns are at the end of row_with_no_pivot.
  int build(HgTimerClock* factor_timer_clock_pointer = nullptr);
  int buildTimed(HgTimerClock* factor_timer_clock_pointer);
  // Stages of a full build: logicals, unit columns and singletons without search, then the kernel
  // (0, kBuildKernelFailed at the time limit, or the rank deficiency), then the row-wise copies.
  void buildSimple();
  int buildKernel();
  void buildFinish();
  // Empties the factors before a build.
  void luClear();
  // Takes kernel column j out of the kernel (a deferred singular pivot).
  void zeroCol(int j);
  // Replays refactor_info; false (the factors unusable) when a recorded pivot no longer fits.
  int rebuild();
  // Pairs the positions without a pivot with rows without one (unit pivots on the real rows), then
  // puts the logicals of those rows into basic_index and records the thrown-out variables.
  void buildHandleRankDeficiency();
  void buildMarkSingC();
  // Developer report of the active submatrix left among the unpivoted positions and rows.
  void debugReportRankDeficientASM() const;

  void ftranCall(HVector& vector, double expected_density, HgTimerClock* factor_timer_clock_pointer = nullptr) const;
  void btranCall(HVector& vector, double expected_density, HgTimerClock* factor_timer_clock_pointer = nullptr) const;
  void ftranCall(std::vector<double>& vector, HgTimerClock* factor_timer_clock_pointer = nullptr);
  void btranCall(std::vector<double>& vector, HgTimerClock* factor_timer_clock_pointer = nullptr);

  // After the basic variable of row *iRow leaves for the column aq (FTRANed with pack set) and ep is
  // e_row^T B^-1 (BTRANed with pack set). hint becomes 1 when a refactorization is advised.
  // A chain of columns (aq->next ...) with rows (ep->next ...) and pivot rows iRow[0..n) takes the
  // combined Forrest-Tomlin update.
  void update(HVector* aq, HVector* ep, int* iRow, int* hint);
  void updateCFT(HVector* aq, HVector* ep, int* iRow);

  InvertibleRepresentation getInvert() const;
  void setInvert(const InvertibleRepresentation& invert);
  void invalidAMatrixAction() {
    a_matrix_valid = false;
    refactor_info.clear();
  }
  void reportLu(int l_u_or_both = 3, bool full = true) const;
  void reportAsm() const;
  static void reportIntVector(const std::string& name, const std::vector<int>& entry);
  static void reportDoubleVector(const std::string& name, const std::vector<double>& entry);
  // The caller's matrix gained columns or lost nonbasic ones: only the numbering of the logicals
  // changes (basic_index must follow it), and the matrix must be supplied again.
  void addCols(int num_new_col);
  void deleteNonbasicCols(int num_deleted_col);
  // Extends a fresh factorization by rows (read row-wise over the structural columns) whose logicals
  // are basic at the new rows: L gains the rows times U^-1, U an identity pivot per new row.
  void addRows(const HgSparseMatrix* new_rows);

  // Results of the last build.
  double build_synthetic_tick = 0;
  int rank_deficiency = 0;
  std::vector<int> row_with_no_pivot;
  std::vector<int> col_with_no_pivot;
  std::vector<int> var_with_no_pivot;
  // Work: the column-length histogram at set-up, the list of stored columns in a build (nwork of
  // them; in the kernel nwork counts the pivots still missing, less one), insertion points in the
  // finish, and after a deficiency the variable (or -(position) - 1) of each row.
  std::vector<int> iwork;
  int nwork = 0;
  std::vector<double> dwork;  // scatter space of the combined update, zero between uses
  RefactorInfo refactor_info;
  int basis_matrix_num_el = 0;
  int invert_num_el = 0;
  int kernel_dim = 0;
  int kernel_num_el = 0;

  int num_row = 0;
  int num_col = 0;
  int num_basic = 0;
  double inverse_num_row = 0;
  bool a_matrix_valid = false;
  const int* a_start = nullptr;
  const int* a_index = nullptr;
  const double* a_value = nullptr;
  int* basic_index = nullptr;
  double pivot_threshold = kDefaultPivotThreshold;
  double pivot_tolerance = kDefaultPivotTolerance;
  int debug_level = 0;
  double time_limit = kHgInf;
  HgLogOptions log_options;
  int update_method = kUpdateMethodFt;
  int update_count = 0;

 private:
  void countListAdd(std::vector<int>& head, std::vector<int>& next, std::vector<int>& prev, int item, int count);
  void countListRemove(std::vector<int>& head, std::vector<int>& next, std::vector<int>& prev, int item);
  void recordPivot(int row, int var, int8_t type);
  void closePivot(int row, double pivot);
  void rowRemoveCol(int r, int j);
  void rowAppendCol(int r, int j);
  double activeMax(int j) const;
  bool markowitzSearch(int& pivot_row, int& pivot_col, double& search_tick) const;
  void eliminate(int r, int j, double p, double& pivot_tick, double& elimination_tick);
  void urAppend(int position, int row_index, double value);

  void ftranL(HVector& rhs, double expected_density, HgTimerClock* clocks = nullptr) const;
  void ftranU(HVector& rhs, double expected_density, HgTimerClock* clocks = nullptr) const;
  void btranU(HVector& rhs, double expected_density, HgTimerClock* clocks = nullptr) const;
  void btranL(HVector& rhs, double expected_density, HgTimerClock* clocks = nullptr) const;
  void ftranPF(HVector& rhs) const;
  void btranPF(HVector& rhs) const;
  void ftranMPF(HVector& rhs) const;
  void btranMPF(HVector& rhs) const;
  void ftranAPF(HVector& rhs) const;
  void btranAPF(HVector& rhs) const;
  void ftranFtRowEtas(HVector& rhs) const;
  void btranFtRowEtas(HVector& rhs) const;

  void updateFT(HVector* aq, HVector* ep, int iRow);
  void updatePF(HVector* aq, int iRow, int* hint);
  void updateMPF(HVector* aq, HVector* ep, int iRow, int* hint);
  void updateAPF(HVector* aq, HVector* ep, int iRow);

  std::vector<int> rebuild_pos_work;
  std::vector<char> rebuild_row_work;

 public:
  // The factor's own copy of the three log values that log_options points at.
  struct LogSettings {
    bool output_flag = false;
    bool log_to_console = true;
    int log_dev_level = 0;
  };
  std::shared_ptr<LogSettings> log_settings;
  int basis_matrix_limit_size = 0;
  HgTimer* build_timer = nullptr;  // the run clock the kernel's time check reads, during a build

  // Copy of B: the stored (non-simple) columns of the basis positions.
  std::vector<int> b_var, b_start, b_index;
  std::vector<double> b_value;
  std::vector<int> permute;  // pivot row of each basis position, -1 while none

  // Kernel column store: per position a slot range [kc_start, kc_start + kc_space) holding its active
  // entries (rows without a pivot) at the front and its inactive ones packed against the end.
  std::vector<int> kc_var, kc_start, kc_count_active, kc_count_inactive, kc_space, kc_index;
  std::vector<double> kc_value, kc_min_pivot;
  // Kernel row store: per row the kernel columns with an active entry in it.
  std::vector<int> kr_start, kr_count, kr_space, kr_count_before, kr_index;
  // The current pivot column's rows, marks and multipliers.
  std::vector<int> pivot_col_index;
  std::vector<int> pivot_col_matched;  // rows of the pivot column met in the column being updated
  std::vector<char> pivot_col_mark;
  std::vector<double> pivot_col_multiplier;
  // Count lists of kernel columns and rows; the back link of a first member is -(count) - 2.
  std::vector<int> col_list_head, col_list_next, col_list_prev;
  std::vector<int> row_list_head, row_list_next, row_list_prev;
  // Work vector of the dense FTRAN/BTRAN overloads.
  HVector rhs_work;

 public:
  // Factors (see the header comment).
  std::vector<int> l_pivot_index, l_pivot_lookup, l_start, l_index;
  std::vector<double> l_value;
  std::vector<int> lr_start, lr_index;
  std::vector<double> lr_value;
  std::vector<int> u_pivot_lookup, u_pivot_index;
  std::vector<double> u_pivot_value;
  std::vector<int> u_start, u_last_p, u_index;
  std::vector<double> u_value;
  std::vector<int> ur_start, ur_lastp, ur_space, ur_index;
  std::vector<double> ur_value;
  // Update etas: per eta k, pf_start[k]..pf_start[k+1] (PF, FT row etas); MPF and APF use two ranges
  // per eta: column part pf_start[2k]..pf_start[2k+1], row part pf_start[2k+1]..pf_start[2k+2].
  std::vector<int> pf_start, pf_index;
  std::vector<double> pf_value;
  std::vector<int> pf_pivot_index;
  std::vector<double> pf_pivot_value;
  int update_fill_limit = 0;
  int update_fill_total = 0;

 private:
  mutable std::vector<double> dot_work_;
};

// Developer reports of the rank-deficiency handling (written only when debug_level is positive).
void debugReportRankDeficiency(int call_id, int debug_level, const HgLogOptions& log_options, int num_row,
                               const std::vector<int>& permute, const std::vector<int>& iwork, const int* basic_index,
                               int num_basic, int rank_deficiency, const std::vector<int>& row_with_no_pivot,
                               const std::vector<int>& col_with_no_pivot);
void debugReportMarkSingC(int call_id, int debug_level, const HgLogOptions& log_options, int num_row,
                          const std::vector<int>& iwork, const int* basic_index, int num_basic);
void debugLogRankDeficiency(int debug_level, const HgLogOptions& log_options, int rank_deficiency,
                            int basis_matrix_num_el, int invert_num_el, int kernel_dim, int kernel_num_el, int nwork);
void debugPivotValueAnalysis(int debug_level, const HgLogOptions& log_options, int num_pivot,
                             const std::vector<double>& pivot_value);

}  // namespace vavo
