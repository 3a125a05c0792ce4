/*
 * Gathers counters, densities, timings and a trace of iteration speed during simplex solves, and
 * turns them into log lines and closing reports. HgSimplexAnalysis::setup reads the bits of
 * analysis_level and readies the state that the recording methods add to and the summary methods
 * print, so it has to run before a solve is recorded. Log rows are built by small report methods
 * that append to one shared string stream, which the header-or-row methods create afresh for each
 * line. Clocks are kept in one set per worker, and each set maps fixed positions to ids in a
 * common timer. The SimplexDataK hooks at the end raise the reporting options for a single solve
 * and put them back, using saved values guarded by a mutex.
 */
#include "vavo/simplex/HgSimplexAnalysis.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <mutex>

#include "vavo/simplex/SimplexDataK.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo/util/ZErevor.hpp"

namespace vavo {

namespace {

// The place of a name in this table is its clock position, so the order must match the clock
// enumeration. Names are not unique: "FTRAN" and "DEVEX_IZ" each occur twice, once for a whole
// phase and once for a step, so a clock has to be found by position and not by name.
const char* const kSimplexClockNames[SimplexNumClock] = {
    "Simplex total", "Iz DSE Wt", "Dual Phase 1", "Dual Phase 2", "Primal Phase 1", "Primal Phase 2", "GROUP1",
    "ITERATE", "DUAL REBUILD", "PRIMAL REBUILD", "CHUZR", "CHUZC", "FTRAN", "VERIFY", "DUAL", "PRIMAL", "DEVEX_IZ",
    "PIVOTS", "IZ_SIMPLEX_LP_DEF", "SCALE", "CRASH", "BASIS_CONDITION", "MATRIX_SETUP", "SET_NONBASICMOVE",
    "ALLOC_SIMPLEX_ARRS", "IZ_SIMPLEX_CO_BD", "DSE_IZ", "INVERT", "PERM_WT", "COMPUTE_DUAL", "CORRECT_DUAL",
    "COLLECT_PR_IFS", "COMPUTE_PR_IFS", "COMPUTE_DU_IFS", "COMPUTE_PRIMAL", "COMPUTE_DU_OBJ", "COMPUTE_PR_OBJ",
    "REPORT_REBUILD", "CHUZR_DUAL", "CHUZR1", "CHUZR2", "CHUZC_PRIMAL", "CHUZC_HYPER_IZ", "CHUZC_HYPER_FEAS",
    "CHUZC_HYPER_DUAL", "CHUZC_HYPER", "CHUZC0", "PRICE_CHUZC1", "CHUZC1", "CHUZC2", "CHUZC3", "CHUZC4", "CHUZC4a0",
    "CHUZC4a1", "CHUZC4b", "CHUZC4c", "CHUZC4d", "CHUZC4e", "CHUZC5", "DEVEX_WT", "BTRAN", "BTRAN_FEAS",
    "BTRAN_FULL", "PRICE", "PRICE_FEAS", "PRICE_FULL", "FTRAN", "FTRAN_DSE", "BTRAN_PSE", "FTRAN_MIX_PAR",
    "FTRAN_MIX_FINAL", "FTRAN_BFRT", "UPDATE_ROW", "UPDATE_DUAL", "UPDATE_DUAL_FEAS", "UPDATE_PRIMAL", "DEVEX_IZ",
    "UPDATE_DVX_WEIGHT", "UPDATE_DSE_WEIGHT", "UPDATE_PIVOTS", "UPDATE_FACTOR", "UPDATE_MATRIX", "UPDATE_ROW_EP"};

// Indexed by factor clock position. The level lists further down hold bare numbers that point into
// this table, so inserting a name in the middle would shift what those lists report.
const char* const kFactorClockNames[FactorNumClock] = {
    "INVERT", "INVERT Simple", "INVERT Kernel", "INVERT Deficient", "INVERT Finish", "FTRAN", "FTRAN Lower",
    "FTRAN Lower APF", "FTRAN Lower Dse", "FTRAN Lower Sps", "FTRAN Lower Hyper", "FTRAN Upper", "FTRAN Upper FT",
    "FTRAN Upper MPF", "FTRAN Upper Dse", "FTRAN Upper Sps0", "FTRAN Upper Sps1", "FTRAN Upper Sps2",
    "FTRAN Upper Hyper0", "FTRAN Upper Hyper1", "FTRAN Upper Hyper2", "FTRAN Upper Hyper3", "FTRAN Upper Hyper4",
    "FTRAN Upper Hyper5", "FTRAN Upper PF", "BTRAN", "BTRAN Lower", "BTRAN Lower Dse", "BTRAN Lower Sps",
    "BTRAN Lower Hyper", "BTRAN Lower APF", "BTRAN Upper", "BTRAN Upper PF", "BTRAN Upper Dse", "BTRAN Upper Sps",
    "BTRAN Upper Hyper", "BTRAN Upper FT", "BTRAN Upper MPS", "ReINVERT"};

// At least one, so that setup creates a set of clocks even when the executor reports no workers.
int workerCount() { return std::max(1, HgTaskExecutor::getNumWorkers()); }
int workerIndex() {
  // A thread that has no worker deque is given index 0 and therefore shares the first set of
  // clocks.
  HgSplitDeque* deque = HgTaskExecutor::getThisWorkerDeque();
  return deque != nullptr ? deque->getOwnerId() : 0;
}

double maxFinite() { return std::numeric_limits<double>::max(); }

}  // namespace

// Developer reports are printed on standard output, not logged.
void simplexReportLines(const std::string& text) { std::fputs(text.c_str(), stdout); }

// Gives minus twice the base 10 logarithm, cut to an integer, so that one small whole number shows
// a density to about half a decade. For 0.05 the logarithm is -1.301, the quotient 2.602 and the
// result 2; a density of 1 gives 0. Zero and negative values give 99, which reads as extremely
// sparse.
int intLog10(double value) {
  if (value <= 0) return 99;
  // The divisor is the natural logarithm of 10, which converts std::log to base 10.
  const double quotient = std::log(value) * -2.0 / 2.302585092994046;
  // Beyond the int range (an infinite density) the column shows blanks.
  if (!(quotient > -1e9)) return -1000000000;
  // Converting a double outside the int range to int is undefined, so both ends are limited before
  // the cast. The test above is written as a negated comparison so that a NaN is caught there too.
  return static_cast<int>(std::min(quotient, 1e9));
}

// The text is five characters wide in each branch, which keeps the density columns under their
// headers. Zero, negative and NaN densities fail the test and show 99; blanks appear only for
// values so large that the scaled logarithm falls below -98.
std::string oneDensityText(double density) {
  if (density > 0) {
    const int k = intLog10(density);
    if (k < -98) return "     ";
    return hgFormatToString(" %4d", k);
  }
  return hgFormatToString(" %4d", 99);
}

// ----------------------------------------------------------------------------------------------
// Clock lists

void SimplexTimer::initialiseSimplexClocks(HgTimerClock& clocks) {
  // Entries start at -1 as a mark for "not defined"; the loop at the end then fills each position.
  clocks.clock_.assign(SimplexNumClock, -1);
  std::vector<int> order;
  // Clocks are defined in an order that differs from their positions: 24 and 25 come before 19,
  // and 34 comes before 31. The ranges together must cover each position exactly once, or an entry
  // would stay at -1 and later index the timer's arrays out of bounds.
  for (int p = 0; p <= 18; p++) order.push_back(p);
  order.push_back(24);
  order.push_back(25);
  for (int p = 19; p <= 23; p++) order.push_back(p);
  for (int p = 26; p <= 30; p++) order.push_back(p);
  order.push_back(34);
  for (int p = 31; p <= 33; p++) order.push_back(p);
  for (int p = 35; p < SimplexNumClock; p++) order.push_back(p);
  // The id returned by the timer is stored under the position. Because of the order above, and
  // because several sets can share one timer, a position must never be used directly as a timer
  // id.
  for (int p : order) clocks.clock_[p] = clocks.timer_pointer_->clock_def(kSimplexClockNames[p]);
}

// Positions in the order in which the report lists them, not timer ids; callers translate them
// through clock_. The broad clocks at positions 0 to 17 are left out so that the report shows the
// detailed steps.
std::vector<int> SimplexTimer::innerClockList() {
  return {18, 24, 25, 23, 76, 26, 29, 30, 34, 31, 32, 33, 35, 36, 27, 37, 28, 41, 42, 43, 44, 45, 46, 48, 49,
          50, 51, 58, 66, 38, 39, 40, 60, 63, 61, 64, 74, 71, 67, 68, 62, 65, 59, 77, 78, 75, 73, 79, 80, 81};
}

// A negative tolerance asks for the default of 1e-8, while zero is passed on as given. Times are
// compared with the total simplex clock of the same set, so that clock has to have been run for
// the shares to mean anything.
bool SimplexTimer::reportSimplexInnerClock(const HgTimerClock& clocks, double tolerance) {
  HgTimer* timer = clocks.timer_pointer_;
  std::vector<int> ids;
  for (int p : innerClockList()) ids.push_back(clocks.clock_[p]);
  const double ideal = timer->total_times[clocks.clock_[SimplexTotalClock]];
  return timer->reportOnTolerance("SimplexInner", ids, ideal, tolerance >= 0 ? tolerance : 1e-8);
}

void FactorTimer::initialiseFactorClocks(HgTimerClock& clocks) {
  clocks.clock_.assign(FactorNumClock, -1);
  // Here positions are defined in plain order, but the ids still depend on how many clocks the
  // timer already holds.
  for (int p = 0; p < FactorNumClock; p++) clocks.clock_[p] = clocks.timer_pointer_->clock_def(kFactorClockNames[p]);
}

// The coarsest view: INVERT, ReINVERT, FTRAN and BTRAN. The three lists are function statics, so
// the returned references stay valid for the rest of the program.
const std::vector<int>& FactorTimer::level0List() {
  static const std::vector<int> list = {0, 38, 5, 25};
  return list;
}
// Splits INVERT into its four parts, and FTRAN and BTRAN into their lower and upper halves.
const std::vector<int>& FactorTimer::level1List() {
  static const std::vector<int> list = {1, 2, 3, 4, 6, 11, 26, 31};
  return list;
}
// Replaces the lower and upper halves (6, 11, 26 and 31) by their own parts. The INVERT parts 1 to
// 4 have no finer clocks and are repeated from the level above. A parent and its parts should not
// share a list, or the time would be counted twice in it.
const std::vector<int>& FactorTimer::level2List() {
  static const std::vector<int> list = {1,  2,  3,  4,  7,  8,  9,  10, 12, 13, 14, 15, 16, 17, 18, 19,
                                        20, 21, 22, 23, 24, 27, 28, 29, 30, 32, 33, 34, 35, 36, 37};
  return list;
}

bool FactorTimer::reportFactorClockList(const char* stamp, const HgTimerClock& clocks,
                                        const std::vector<int>& positions) {
  HgTimer* timer = clocks.timer_pointer_;
  std::vector<int> ids;
  for (int p : positions) ids.push_back(clocks.clock_[p]);
  // The reference time is the sum of the three top operations whichever level is printed, so
  // percentages from different levels can be compared with each other.
  const double ideal = timer->read(clocks.clock_[FactorInvert]) + timer->read(clocks.clock_[FactorFtran]) +
                       timer->read(clocks.clock_[FactorBtran]);
  return timer->reportOnTolerance(stamp, ids, ideal, 1e-8);
}

// ----------------------------------------------------------------------------------------------
// Setup and timers

HgSimplexAnalysis::HgSimplexAnalysis() { timer_ = &own_timer_; }

// Resets the analysis for a new solve and decides from analysis_level what is gathered: bit 2 for
// summary data, 4 for runtime columns, 8 for simplex clocks, 16 for factor data and 32 for factor
// clocks. A level of 10, for example, gives summary data and simplex clocks.
void HgSimplexAnalysis::setup(const std::string& lp_name_, const HgLp& lp, const HgOptions& options,
                              int simplex_iteration_count_) {
  numRow = lp.num_row_;
  numCol = lp.num_col_;
  numTot = numRow + numCol;
  model_name = lp.model_name_;
  lp_name = lp_name_;
  analyse_simplex_summary_data = (options.analysis_level & 2) != 0;
  analyse_simplex_runtime_data = (options.analysis_level & 4) != 0;
  analyse_factor_data = (options.analysis_level & 16) != 0;
  user_report_time = 0;
  // Minus infinity lets the first user report pass the interval test, and being negative it also
  // makes the callers print a header first.
  last_user_report_time = -kHgInf;
  user_report_interval = 5;
  // The timer must be settled before the two clock setups below, since they store this pointer in
  // each set of clocks.
  if (timer_ == nullptr) timer_ = &own_timer_;
  setupSimplexTime(options);
  setupFactorTime(options);
  // summaryReport subtracts this start value, so a solve that continues an earlier one reports
  // only its own iterations.
  start_iteration_count = simplex_iteration_count_;
  log_options = options.log_options;
  timeless_log = options.timeless_log;
  col_aq_density = row_ep_density = row_ap_density = row_DSE_density = col_steepest_edge_density = 0;
  col_basic_feasibility_change_density = row_basic_feasibility_change_density = col_BFRT_density = 0;
  primal_col_density = 0;
  // The other densities start at 0, but this one starts at 1, so the dual column is taken as full
  // until a measured value replaces it.
  dual_col_density = 1;
  // Rebuilding the vector drops the counts and scatter points of the previous solve.
  // afterTranStage and predictEndDensity index it without a check, so they depend on this step.
  tran_stage.assign(NUM_TRAN_STAGE_TYPE, TranStageAnalysis());
  // These names are matched to stages by position and have to follow the order of the stage
  // enumeration.
  const char* stage_names[NUM_TRAN_STAGE_TYPE] = {"FTRAN lower",  "FTRAN upper FT", "FTRAN upper",
                                                  "BTRAN upper", "BTRAN upper FT", "BTRAN lower"};
  for (int s = 0; s < NUM_TRAN_STAGE_TYPE; s++) {
    tran_stage[s].name = stage_names[s];
    initialiseScatterData(20, tran_stage[s].scatter_data);
  }
  const int dse = options.simplex_dual_edge_weight_strategy;
  // The weight error statistics are cleared only for strategies that can use steepest edge
  // weights; with any other strategy they keep the values they had.
  if (dse == kSimplexEdgeWeightStrategyChoose || dse == kSimplexEdgeWeightStrategySteepestEdge) {
    num_weight_check = num_weight_reject = 0;
    low_weight_error_frequency = high_weight_error_frequency = 0;
    low_weight_error_log_average = high_weight_error_log_average = 0;
    max_low_weight_error_frequency = max_high_weight_error_frequency = max_extreme_weight_error_frequency = 0;
    max_low_weight_error_log_average = max_high_weight_error_log_average = max_extreme_weight_error_log_average = 0;
  }
  num_devex_framework = 0;
  variable_in = -1;
  row_out = -1;
  // A negative count means that a header is due before the next line, so both kinds of log start
  // with one.
  num_invert_report_since_last_header = -1;
  num_iteration_report_since_last_header = -1;
  sum_multi_chosen = sum_multi_finished = 0;
  // Negative averages mean "no sample yet". iterationRecordMajor takes its first sample as it
  // stands, and reportMulti leaves its column blank until then.
  average_concurrency = -1;
  average_fraction_of_possible_minor_iterations_performed = -1;
  // iterationRecord and summaryReport do not test this flag themselves. Their callers must do so,
  // because the distributions, counters and trace they use are prepared only in this block.
  if (analyse_simplex_summary_data) {
    previous_iteration_count = simplex_iteration_count_;
    initialiseOperationRecords();
    num_invert_by_reason.fill(0);
    num_iteration_by_edge_weight_mode.fill(0);
    num_iteration_trace_record = 0;
    // The trace starts with an entry for each iteration; iterationRecord doubles this interval
    // each time the trace fills up.
    AnIterTraceIterDl = 1;
    iteration_trace[0] = IterationTraceRecord();
    // Entry 0 is only a starting point holding an iteration number and a time. Each later entry is
    // reported as the difference from the one before it, so this one must exist before the first
    // is added.
    iteration_trace[0].iteration = simplex_iteration_count_;
    iteration_trace[0].time = HgTimer::getWallTime();
    initialiseDistributions();
    num_col_price = num_row_price = num_row_price_with_switch = 0;
    num_primal_cycling_detections = num_dual_cycling_detections = 0;
    num_quad_chuzc = num_heap_chuzc = 0;
    sum_quad_chuzc_size = sum_heap_chuzc_size = 0;
    max_quad_chuzc_size = max_heap_chuzc_size = 0;
    num_improve_choose_column_row_call = num_remove_pivot_from_pack = 0;
    num_correct_dual_primal_flip = 0;
    // Starts at infinity because it tracks a minimum; the matching maxima start at 0.
    min_correct_dual_primal_flip_dual_infeasibility = kHgInf;
    max_correct_dual_primal_flip = 0;
    num_correct_dual_cost_shift = 0;
    max_correct_dual_cost_shift_dual_infeasibility = max_correct_dual_cost_shift = 0;
    net_num_single_cost_shift = num_single_cost_shift = 0;
    max_single_cost_shift = sum_single_cost_shift = 0;
  }
}

// Each record holds the two limits below which an operation is expected to be hyper-sparse, and
// the length of its result. The PRICE limits of 1.0 accept any density up to a full vector,
// whereas the other kinds need an input of at most 0.05 and an expected result of at most 0.15.
void HgSimplexAnalysis::initialiseOperationRecords() {
  struct Kind {
    const char* name;
    bool rows;
    double input, expected;
  };
  // The order must match the operation type values, because operationRecordBefore and
  // operationRecordAfter use the kind as a direct index.
  const Kind kinds[kNumSimplexOperationType] = {
      {"BTRAN Full", true, 0.05, 0.15},   {"PRICE Full", false, 1.0, 1.0}, {"BTRAN BcFsCg", true, 0.05, 0.15},
      {"PRICE BcFsCg", false, 1.0, 1.0},  {"BTRAN e_p", true, 0.05, 0.15}, {"PRICE a_p", false, 1.0, 1.0},
      {"FTRAN", true, 0.05, 0.15},        {"FTRAN BFRT", true, 0.05, 0.15}, {"FTRAN DSE", true, 0.05, 0.15},
      {"BTRAN PSE", true, 0.05, 0.15}};
  for (int k = 0; k < kNumSimplexOperationType; k++) {
    OperationRecord& r = operation_record[k];
    r = OperationRecord();
    r.name = kinds[k].name;
    // PRICE results have one entry per column and all the others one per row. This length turns
    // the nonzero count of a result into a density.
    r.dimension = kinds[k].rows ? numRow : numCol;
    r.hyper_sparse_input_density = kinds[k].input;
    r.hyper_sparse_expected_density = kinds[k].expected;
    initialiseValueDistribution("", "density ", 1e-8, 1.0, 10.0, r.result_density_distribution);
  }
}

// Prepares the distributions that iterationRecord updates. Steps are given limits from 1e-16 to
// 1e16, while numerical trouble and edge weight error stop at 1.0 and the pivot threshold uses the
// narrow range from 0.0008 to 0.5.
void HgSimplexAnalysis::initialiseDistributions() {
  initialiseValueDistribution("Primal step summary", "", 1e-16, 1e16, 10.0, primal_step_distribution);
  initialiseValueDistribution("Dual step summary", "", 1e-16, 1e16, 10.0, dual_step_distribution);
  initialiseValueDistribution("Simplex pivot summary", "", 1e-8, 1e16, 10.0, simplex_pivot_distribution);
  initialiseValueDistribution("Factor pivot threshold summary", "", 0.0008, 0.5, 5.0,
                              factor_pivot_threshold_distribution);
  initialiseValueDistribution("Numerical trouble summary", "", 1e-16, 1.0, 10.0, numerical_trouble_distribution);
  initialiseValueDistribution("Edge weight error summary", "", 1e-16, 1.0, 10.0, edge_weight_error_distribution);
  initialiseValueDistribution("Cleanup primal change summary", "", 1e-16, 1e16, 10.0,
                              cleanup_primal_step_distribution);
  initialiseValueDistribution("Cleanup dual step summary", "", 1e-16, 1e16, 10.0, cleanup_dual_step_distribution);
}

void HgSimplexAnalysis::setupSimplexTime(const HgOptions& options) {
  analyse_simplex_time = (options.analysis_level & 8) != 0;
  // Returning here leaves sets of clocks from an earlier timed setup in place. The timer queries
  // test the flag, but reportSimplexTimer only tests whether there are any sets.
  if (!analyse_simplex_time) return;
  const int n = workerCount();
  simplex_clocks_by_thread.clear();
  // Each worker gets a set of its own, so threads do not add to the same clocks; all sets still
  // live in the one timer behind timer_.
  for (int t = 0; t < n; t++) {
    HgTimerClock clocks;
    clocks.timer_pointer_ = timer_;
    SimplexTimer::initialiseSimplexClocks(clocks);
    simplex_clocks_by_thread.push_back(std::move(clocks));
  }
}

void HgSimplexAnalysis::setupFactorTime(const HgOptions& options) {
  analyse_factor_time = (options.analysis_level & 32) != 0;
  // As with the simplex clocks, sets made by an earlier timed setup remain when timing is off, and
  // reportFactorTimer would still print them.
  if (!analyse_factor_time) return;
  const int n = workerCount();
  factor_clocks_by_thread.clear();
  for (int t = 0; t < n; t++) {
    HgTimerClock clocks;
    clocks.timer_pointer_ = timer_;
    FactorTimer::initialiseFactorClocks(clocks);
    factor_clocks_by_thread.push_back(std::move(clocks));
  }
}

// The log options hold the developer level by pointer, so the copy kept here follows later changes
// of that level, and the level has to outlive its use by this object.
void HgSimplexAnalysis::messaging(const HgLogOptions& log_options_) { log_options = log_options_; }

bool HgSimplexAnalysis::simplexTimerRunning(int clock, int thread_id) const {
  if (!analyse_simplex_time) return false;
  // The timer marks a running clock with a negative start time. The thread id is not range checked
  // and must be below the number of sets made in setupSimplexTime.
  return timer_->start_times[simplex_clocks_by_thread[thread_id].clock_[clock]] < 0;
}

int HgSimplexAnalysis::simplexTimerNumCall(int clock, int thread_id) const {
  // With timing off the answer is -1, which cannot be mistaken for a clock that was never started.
  if (!analyse_simplex_time) return -1;
  return timer_->call_counts[simplex_clocks_by_thread[thread_id].clock_[clock]];
}

double HgSimplexAnalysis::simplexTimerRead(int clock, int thread_id) const {
  if (!analyse_simplex_time) return -1.0;
  return timer_->read(simplex_clocks_by_thread[thread_id].clock_[clock]);
}

// Gives the calling worker its own set of factor clocks, or null when factor timing is off or
// there is no set for its index; callers must therefore accept null. The pointer refers into the
// vector and is no longer valid once setupFactorTime rebuilds it.
HgTimerClock* HgSimplexAnalysis::getThreadFactorTimerClockPointer() {
  if (!analyse_factor_time) return nullptr;
  const int index = workerIndex();
  if (index < 0 || index >= static_cast<int>(factor_clocks_by_thread.size())) return nullptr;
  return &factor_clocks_by_thread[index];
}

bool HgSimplexAnalysis::reportSimplexTimer() {
  if (simplex_clocks_by_thread.empty()) return false;
  // Only the first thread's clocks are reported, and the -1 selects the default tolerance.
  return SimplexTimer::reportSimplexInnerClock(simplex_clocks_by_thread[0], -1);
}

// Prints the three levels for each thread and, when there are several, once more for their sum.
// With four workers the headings run from "thread 0 / 3" to "thread 3 / 3", followed by "all 4
// threads".
void HgSimplexAnalysis::reportFactorTimer() {
  const int n = static_cast<int>(factor_clocks_by_thread.size());
  if (n == 0) return;
  auto levels = [](const HgTimerClock& clocks) {
    FactorTimer::reportFactorClockList("FactorLevel0", clocks, FactorTimer::level0List());
    FactorTimer::reportFactorClockList("FactorLevel1", clocks, FactorTimer::level1List());
    FactorTimer::reportFactorClockList("FactorLevel2", clocks, FactorTimer::level2List());
  };
  for (int t = 0; t < n; t++) {
    simplexReportLines(hgFormatToString("reportFactorTimer: ZErevor clocks for thread %d / %d\n", t, n - 1));
    levels(factor_clocks_by_thread[t]);
  }
  // With a single set the total would only repeat the report above.
  if (n > 1) {
    HgTimerClock all;
    all.timer_pointer_ = factor_clocks_by_thread[0].timer_pointer_;
    // The totals go into a newly defined set, which leaves the per-thread clocks unchanged. Each
    // call with several threads therefore adds another full set of clocks to the timer.
    FactorTimer::initialiseFactorClocks(all);
    HgTimer* timer = all.timer_pointer_;
    for (int t = 0; t < n; t++)
      for (int p = 0; p < FactorNumClock; p++) {
        const int from = factor_clocks_by_thread[t].clock_[p], to = all.clock_[p];
        timer->call_counts[to] += timer->call_counts[from];
        // Thread times are added up, so the total is work done across threads and can exceed the
        // elapsed time.
        timer->total_times[to] += timer->total_times[from];
      }
    simplexReportLines(hgFormatToString("reportFactorTimer: ZErevor clocks for all %d threads\n", n));
    levels(all);
  }
}

double HgSimplexAnalysis::runClockTime() const { return timer_->read(timer_->run_clock); }

// ----------------------------------------------------------------------------------------------
// Iteration, invert and user logs

void HgSimplexAnalysis::iterationReport() {
  // Iteration lines need a developer level of at least 3; a null level pointer counts as off.
  if (log_options.log_dev_level == nullptr || *log_options.log_dev_level <= 2) return;
  // The counter is set to 0 after a header and raised by each row, so the header returns after 50
  // rows.
  if (num_iteration_report_since_last_header > 49 || num_iteration_report_since_last_header < 0) {
    iterationReport(true);
    num_iteration_report_since_last_header = 0;
  }
  iterationReport(false);
}

void HgSimplexAnalysis::iterationReport(bool header) {
  // The report methods below append to this stream without checking it, so it has to be created
  // before the first of them is called.
  analysis_log = std::make_unique<std::stringstream>();
  if (!header) {
    // An iteration with nothing to show is skipped: the dual needs a leaving row, the primal an
    // entering variable. A primal bound flip has no leaving row but still has an entering
    // variable, so it is printed. Skipped iterations do not count towards the next header.
    const bool pivot = dualAlgorithm() ? row_out >= 0 : variable_in >= 0;
    if (!pivot) return;
  }
  reportAlgorithmPhase(header);
  reportIterationObjective(header);
  if (analyse_simplex_runtime_data) {
    reportDensity(header);
    reportIterationData(header);
    reportInfeasibility(header);
  }
  hgLogDev(log_options, HgLogType::kVerbose, "%s\n", analysis_log->str().c_str());
  if (!header) num_iteration_report_since_last_header++;
}

// Chooses between two logs at each rebuild: users get the time-limited report, and a developer
// level above 0 gives a full line each time.
void HgSimplexAnalysis::invertReport() {
  const bool dev = log_options.log_dev_level != nullptr && *log_options.log_dev_level > 0;
  if (!dev) {
    // The header must come first, because printing a row sets the last report time, which then
    // keeps the header from being printed again.
    if (last_user_report_time < 0) userInvertReport(true, false);
    userInvertReport(false, false);
    return;
  }
  // Besides the 50-row rule, the header is repeated when iteration lines have been printed in
  // between, since these have different columns.
  if (num_invert_report_since_last_header > 49 || num_invert_report_since_last_header < 0 ||
      num_iteration_report_since_last_header >= 0) {
    invertReport(true);
    num_invert_report_since_last_header = 0;
  }
  invertReport(false);
  // With reason 0, the next iteration line is made to start with a header again. It also stops the
  // iteration log from forcing a new header on the next invert line.
  if (rebuild_reason == 0) num_iteration_report_since_last_header = -1;
}

void HgSimplexAnalysis::invertReport(bool header) {
  analysis_log = std::make_unique<std::stringstream>();
  reportAlgorithmPhase(header);
  reportIterationObjective(header);
  if (analyse_simplex_runtime_data) {
    // The concurrency and multi columns appear only for strategy 3. The test is the same for
    // header and row, which keeps them aligned.
    if (simplex_strategy == 3) {
      reportThreads(header);
      reportMulti(header);
    }
    reportDensity(header);
  }
  // Infeasibilities are always part of this line, while iterationReport shows them only with
  // runtime data on.
  reportInfeasibility(header);
  if (!header) *analysis_log << " " << rebuild_reason_string;
  hgLogDev(log_options, HgLogType::kInfo, "%s\n", analysis_log->str().c_str());
  if (!header) num_invert_report_since_last_header++;
}

// Passing force to both calls lets the header and the row skip the interval test together.
void HgSimplexAnalysis::userInvertReport(bool force) {
  if (last_user_report_time < 0) userInvertReport(true, force);
  userInvertReport(false, force);
}

void HgSimplexAnalysis::userInvertReport(bool header, bool force) {
  // In timeless mode each call counts as one second, so the output does not depend on the speed of
  // the machine. After setup the first header takes time 1 and its row time 2; calls 3 to 6 are
  // then held back and the one at 7 is printed, as 7 is not less than 2 + 5.
  const double time = timeless_log ? user_report_time + 1 : runClockTime();
  user_report_time = time;
  if (!force && time < last_user_report_time + user_report_interval) return;
  analysis_log = std::make_unique<std::stringstream>();
  reportIterationObjective(header);
  reportInfeasibility(header);
  hgLogUser(log_options, HgLogType::kInfo, "%s\n", analysis_log->str().c_str());
  // A header leaves the last report time alone; otherwise the row that follows it would be held
  // back by the interval test.
  if (!header) last_user_report_time = time;
  // Long runs report less often: the interval starts at 5 seconds, becomes 50 once a report is
  // printed after 1000 seconds, and 500 after 10000.
  if (time > 200 * user_report_interval) user_report_interval *= 10;
}

// The header blanks are as wide as "Dual_Phase1" or "Prim_Phase2", namely 11 characters, so
// changing either text means changing both.
void HgSimplexAnalysis::reportAlgorithmPhase(bool header) {
  if (header)
    *analysis_log << "           ";
  else
    *analysis_log << hgFormatToString("%s_Phase%d", dualAlgorithm() ? "Dual" : "Prim", solve_phase);
}

void HgSimplexAnalysis::reportIterationObjective(bool header) {
  if (header)
    *analysis_log << "  iteration |          objective |    out_index |    entering |   ";
  else
    *analysis_log << hgFormatToString(" %10d %20.10g     %10d    %10d     ", simplex_iteration_count, objective_value,
                                      row_out, variable_in);
}

void HgSimplexAnalysis::reportInfeasibility(bool header) {
  if (header) {
    *analysis_log << " infeasibility iterators (sum)";
    return;
  }
  // A negative count or an infinite sum means that the infeasibilities are not known, and nothing
  // is written rather than a misleading number.
  if (num_primal_infeasibilities < 0 || sum_primal_infeasibilities > maxFinite()) return;
  *analysis_log << hgFormatToString(solve_phase == 1 ? " Phs1 = %-6d(sum = %g)" : " Prim = %-6d(sum = %g)",
                                    num_primal_infeasibilities, sum_primal_infeasibilities);
  // The dual part is added only when there is something to show, so this is the last group on the
  // line before any closing text.
  if (sum_dual_infeasibilities > 0)
    *analysis_log << hgFormatToString("; Dual = %-6d (sum = %g)", num_dual_infeasibilities, sum_dual_infeasibilities);
}

// All three branches write nine characters. Without a concurrency value the bars are still drawn,
// so the columns after them do not move.
void HgSimplexAnalysis::reportThreads(bool header) {
  if (header)
    *analysis_log << " Concurr.";
  else if (num_concurrency > 0)
    *analysis_log << hgFormatToString(" %2d|%2d|%2d", min_concurrency, num_concurrency, max_concurrency);
  else
    *analysis_log << "   |  |  ";
}

void HgSimplexAnalysis::reportMulti(bool header) {
  if (header)
    *analysis_log << "  Multi";
  else if (average_fraction_of_possible_minor_iterations_performed >= 0)
    *analysis_log << hgFormatToString(
        "   %3d%%", static_cast<int>(100 * average_fraction_of_possible_minor_iterations_performed));
  else
    *analysis_log << "       ";
}

// The steepest edge column is shown as its real density only in edge weight mode 2. In other modes
// the header is blank and the value stays 0, which oneDensityText shows as 99.
void HgSimplexAnalysis::reportDensity(bool header) {
  const bool steepest = edge_weight_mode == 2;
  if (header) {
    *analysis_log << " C_Aq R_Ep R_Ap";
    *analysis_log << (steepest ? " S_Ed" : "     ");
    return;
  }
  reportOneDensity(col_aq_density);
  reportOneDensity(row_ep_density);
  reportOneDensity(row_ap_density);
  double edge_density = 0;
  // Strategy 4 takes the column steepest edge density, the others the row one.
  if (steepest) edge_density = simplex_strategy == 4 ? col_steepest_edge_density : row_DSE_density;
  reportOneDensity(edge_density);
}

void HgSimplexAnalysis::reportIterationData(bool header) {
  if (header) {
    *analysis_log << "     EnC     LvC     LvR        ThDu        ThPr        DlPr       NumCk          Aa";
    return;
  }
  // No leaving row means that there was no basis change, so only the indices and the two step
  // lengths are written and the rest of the columns are padded.
  if (row_out < 0) {
    *analysis_log << hgFormatToString(" %7d %7d %7d %11.4g %11.4g                                    ", variable_in,
                                      variable_out, row_out, theta_dual, theta_primal);
    return;
  }
  *analysis_log << hgFormatToString(" %7d %7d %7d", variable_in, variable_out, row_out);
  // A row was chosen but no entering variable was found, so the step lengths and the pivot have no
  // value here; only the primal change is printed, in its usual column.
  if (variable_in < 0)
    *analysis_log << hgFormatToString("                         %11.4g                        ", delta_primal);
  else
    *analysis_log << hgFormatToString(" %11.4g %11.4g %11.4g %11.4g %11.4g", theta_dual, theta_primal, delta_primal,
                                      numerical_trouble, alpha_col);
}

void HgSimplexAnalysis::reportInvert(bool header) {
  if (header) return;
  *analysis_log << " " << rebuild_reason_string;
}

void HgSimplexAnalysis::reportRunTime(bool header, double run_time) {
  if (header) return;
  *analysis_log << hgFormatToString(" %.1fs", run_time);
}

void HgSimplexAnalysis::reportOneDensity(double density) { *analysis_log << oneDensityText(density); }

void HgSimplexAnalysis::printOneDensity(double density) const { simplexReportLines(oneDensityText(density)); }

// Works as a pair of calls: with initialise set it stores the current counters as baselines, and
// later without it it reports what was added since. Calling it without the first step would report
// against whatever baselines info already holds.
void reportSimplexPhaseIterations(const HgLogOptions& log_options, int iteration_count, HgSimplexInfo& info,
                                  bool initialise) {
  if (info.report_suppressed) return;
  if (initialise) {
    info.iteration_count0 = iteration_count;
    info.dual_phase1_iteration_count0 = info.dual_phase1_iteration_count;
    info.dual_phase2_iteration_count0 = info.dual_phase2_iteration_count;
    info.primal_phase1_iteration_count0 = info.primal_phase1_iteration_count;
    info.primal_phase2_iteration_count0 = info.primal_phase2_iteration_count;
    info.primal_bound_swap0 = info.primal_bound_swap;
    return;
  }
  const int d1 = info.dual_phase1_iteration_count - info.dual_phase1_iteration_count0;
  const int d2 = info.dual_phase2_iteration_count - info.dual_phase2_iteration_count0;
  const int p1 = info.primal_phase1_iteration_count - info.primal_phase1_iteration_count0;
  const int p2 = info.primal_phase2_iteration_count - info.primal_phase2_iteration_count0;
  const int s = info.primal_bound_swap - info.primal_bound_swap0;
  const int total = iteration_count - info.iteration_count0;
  // The phase counts must add up to the iteration total; a mismatch is logged as an error but the
  // line below is still printed. Bound swaps are listed separately and are not part of the sum.
  if (total != d1 + d2 + p1 + p2)
    hgLogUser(log_options, HgLogType::kError, "Iteration total error %d + %d + %d + %d = %d != %d\n", d1, d2, p1, p2,
              d1 + d2 + p1 + p2, total);
  std::string text;
  // Zero counts are left out. With 120 dual phase 2 and 3 primal phase 2 iterations the braces
  // hold "Dual Phase2 = 120; Prim Phase2 = 3; " and the total is 123.
  auto add = [&](const char* label, int count) {
    if (count) text += label + std::to_string(count) + "; ";
  };
  add("Dual Phase1 = ", d1);
  add("Dual Phase2 = ", d2);
  add("Prim Phase1 = ", p1);
  add("Prim Phase2 = ", p2);
  add("Prim Swap = ", s);
  hgLogUser(log_options, HgLogType::kInfo, "Simplex iterations    = {%s}, Total = %d\n", text.c_str(), total);
}

// ----------------------------------------------------------------------------------------------
// Developer statistics

void HgSimplexAnalysis::operationRecordBefore(int kind, int count, double expected) {
  OperationRecord& r = operation_record[kind];
  // The input is always measured against the number of rows, also for PRICE, whose result is
  // measured against the number of columns. A model without rows gives 0 instead of a division by
  // zero.
  const double c = numRow > 0 ? static_cast<double>(count) / numRow : 0;
  r.num_call++;
  // Both the actual input density and the expected result density have to be within the limits of
  // the record for the call to count as hyper-sparse.
  if (c <= r.hyper_sparse_input_density && expected <= r.hyper_sparse_expected_density) r.num_hyper_sparse_operation++;
}

void HgSimplexAnalysis::operationRecordAfter(int kind, int count) {
  OperationRecord& r = operation_record[kind];
  const double d = r.dimension > 0 ? static_cast<double>(count) / r.dimension : 0;
  if (d <= 0.1) r.num_hyper_sparse_result++;
  // Logarithms are summed so that summaryReport can form a geometric mean. An empty result is left
  // out because log10(0) is minus infinity and would spoil the sum for good.
  if (d > 0) r.sum_log10_result_density += std::log10(d);
  updateValueDistribution(d, r.result_density_distribution);
}

void HgSimplexAnalysis::fillTraceEntry(IterationTraceRecord& e, int iteration) const {
  e.iteration = iteration;
  e.time = HgTimer::getWallTime();
  // The average is negative until the first major iteration is recorded; clamping it to 0 keeps
  // that mark out of the trace.
  e.multi_fraction = std::max(average_fraction_of_possible_minor_iterations_performed, 0.0);
  e.row_ep_density = row_ep_density;
  e.row_ap_density = row_ap_density;
  e.col_aq_density = col_aq_density;
  // Steepest edge values are meaningful only in this mode. The zero row density stored otherwise
  // is what lets summaryReport drop the DSE columns when no entry used them.
  if (edge_weight_mode == 2) {
    e.row_DSE_density = row_DSE_density;
    e.col_steepest_edge_density = col_steepest_edge_density;
    e.costly_DSE_measure = costly_DSE_measure;
  } else {
    e.row_DSE_density = 0;
    e.costly_DSE_measure = 0;
  }
  e.simplex_strategy = simplex_strategy;
  e.edge_weight_mode = edge_weight_mode;
}

// Adds the current iteration to the counters, the trace and the distributions. The members it
// reads, such as the step lengths, the pivot and the rebuild reason, have to be set beforehand.
void HgSimplexAnalysis::iterationRecord() {
  const int k = simplex_iteration_count;
  // Reason 0 means that no rebuild was asked for and is not counted; the upper test protects the
  // array.
  if (rebuild_reason > 0 && rebuild_reason < static_cast<int>(num_invert_by_reason.size()))
    num_invert_by_reason[rebuild_reason]++;
  // Adds the number of iterations since the last call rather than 1, so repeated calls at the same
  // iteration add nothing.
  if (previous_iteration_count < k && edge_weight_mode >= 0 && edge_weight_mode <= 2)
    num_iteration_by_edge_weight_mode[edge_weight_mode] += k - previous_iteration_count;
  // The test is for equality, so it relies on this method being called at each iteration number at
  // which an entry is due.
  if (iteration_trace[num_iteration_trace_record].iteration + AnIterTraceIterDl == k) {
    if (num_iteration_trace_record == kMaxIterationTrace) {
      // When the trace is full, every second entry is kept and the interval doubled, so a fixed
      // array covers a solve of any length. With room for 4 and entries at iterations 0 to 4, the
      // call at 5 keeps 0, 2 and 4, and the next entry is made at 6. Copying upwards works because
      // the source 2r is never behind the target r.
      for (int r = 1; r <= kMaxIterationTrace / 2; r++) iteration_trace[r] = iteration_trace[2 * r];
      AnIterTraceIterDl *= 2;
      num_iteration_trace_record = kMaxIterationTrace / 2;
    } else {
      num_iteration_trace_record++;
      fillTraceEntry(iteration_trace[num_iteration_trace_record], k);
    }
  }
  // Must come after the edge weight count above, which uses the old value.
  previous_iteration_count = k;
  updateValueDistribution(theta_primal, primal_step_distribution);
  updateValueDistribution(theta_dual, dual_step_distribution);
  updateValueDistribution(alpha_col, simplex_pivot_distribution);
  updateValueDistribution(factor_pivot_threshold, factor_pivot_threshold_distribution);
  // A negative value stands for "not measured" and is kept out of the distribution.
  if (numerical_trouble >= 0) updateValueDistribution(numerical_trouble, numerical_trouble_distribution);
  updateValueDistribution(edge_weight_error, edge_weight_error_distribution);
  updateValueDistribution(theta_primal, cleanup_primal_step_distribution);
  updateValueDistribution(theta_dual, cleanup_dual_step_distribution);
}

// Folds one major iteration into running averages with weights 0.95 and 0.05. If the average
// fraction is 0.8 and 4 of 8 chosen rows were finished, the new average is 0.76 + 0.025 = 0.785.
// The first sample replaces the negative start value, which would otherwise pull the average down.
void HgSimplexAnalysis::iterationRecordMajor() {
  sum_multi_chosen += multi_chosen;
  sum_multi_finished += multi_finished;
  const double f = multi_chosen > 0 ? static_cast<double>(multi_finished) / multi_chosen : 0;
  if (average_fraction_of_possible_minor_iterations_performed < 0)
    average_fraction_of_possible_minor_iterations_performed = f;
  else
    average_fraction_of_possible_minor_iterations_performed =
        0.95 * average_fraction_of_possible_minor_iterations_performed + 0.05 * f;
  if (average_concurrency < 0)
    average_concurrency = num_concurrency;
  else
    average_concurrency = 0.95 * average_concurrency + 0.05 * num_concurrency;
}

// Compares an updated edge weight with its freshly computed value and keeps decaying averages of
// how often and how far they differ. Computed 10 and updated 2 give a ratio of 5: a low error, and
// also a reject because 2 is below 2.5. Both weights are expected to be positive, as each can be
// the divisor.
void HgSimplexAnalysis::dualSteepestEdgeWeightError(double computed, double updated) {
  num_weight_check++;
  if (updated < 0.25 * computed) num_weight_reject++;
  bool low = false, high = false;
  if (computed > updated) {
    const double ratio = computed / updated;
    low = ratio > 4;
    // Only the average on the side of the error is changed, while both frequencies below are
    // updated at every check. Equal weights take the other branch with a logarithm of 0, which
    // just lets that average decay.
    low_weight_error_log_average = 0.99 * low_weight_error_log_average + 0.01 * std::log(ratio);
  } else {
    const double ratio = updated / computed;
    high = ratio > 4;
    high_weight_error_log_average = 0.99 * high_weight_error_log_average + 0.01 * std::log(ratio);
  }
  low_weight_error_frequency = 0.99 * low_weight_error_frequency + 0.01 * (low ? 1 : 0);
  high_weight_error_frequency = 0.99 * high_weight_error_frequency + 0.01 * (high ? 1 : 0);
  max_low_weight_error_frequency = std::max(max_low_weight_error_frequency, low_weight_error_frequency);
  max_high_weight_error_frequency = std::max(max_high_weight_error_frequency, high_weight_error_frequency);
  // The extreme value is the largest sum of both frequencies seen at one moment, which can be less
  // than the sum of the two separate maxima.
  max_extreme_weight_error_frequency =
      std::max(max_extreme_weight_error_frequency, low_weight_error_frequency + high_weight_error_frequency);
  max_low_weight_error_log_average = std::max(max_low_weight_error_log_average, low_weight_error_log_average);
  max_high_weight_error_log_average = std::max(max_high_weight_error_log_average, high_weight_error_log_average);
  max_extreme_weight_error_log_average =
      std::max(max_extreme_weight_error_log_average, low_weight_error_log_average + high_weight_error_log_average);
}

// Collects how much the factors grow relative to the basis matrix and how large the kernel is. It
// reads the counts of the last inversion, so it should be called once after each.
void HgSimplexAnalysis::updateInvertFormData(const ZErevor& factor) {
  const double b = factor.basis_matrix_num_el, i = factor.invert_num_el;
  const double k = factor.kernel_dim, e = factor.kernel_num_el;
  num_invert++;
  const double fill = b > 0 ? i / b : 1;
  sum_invert_fill_factor += fill;
  running_average_invert_fill_factor = 0.95 * running_average_invert_fill_factor + 0.05 * fill;
  // Without a kernel only the overall fill is recorded; the kernel averages divide by num_kernel,
  // which must not include this case.
  if (k == 0) return;
  num_kernel++;
  // The kernel dimension is kept as a share of the rows, so the max, sum and average named after
  // it are fractions, not counts.
  const double q = numRow > 0 ? k / numRow : 0;
  max_kernel_dim = std::max(max_kernel_dim, q);
  sum_kernel_dim += q;
  running_average_kernel_dim = 0.95 * running_average_kernel_dim + 0.05 * q;
  // Entries outside the kernel are taken to have no fill and are subtracted first. With 1000 basis
  // entries, 200 of them in the kernel, and 1100 after inversion, the kernel fill is (1100 - 800)
  // / 200 = 1.5, against 1.1 overall.
  const double g = e > 0 ? (i - (b - e)) / e : 1;
  sum_kernel_fill_factor += g;
  running_average_kernel_fill_factor = 0.95 * running_average_kernel_fill_factor + 0.05 * g;
  // Kernels covering more than a tenth of the rows are also averaged on their own, so that many
  // tiny kernels do not hide them.
  if (q > 0.1) {
    num_major_kernel++;
    sum_major_kernel_fill_factor += g;
    running_average_major_kernel_fill_factor = 0.95 * running_average_major_kernel_fill_factor + 0.05 * g;
  }
}

// Writes one comma-separated line with a fixed prefix for collecting results by text search. An
// average without samples is left out instead of dividing by zero.
void HgSimplexAnalysis::reportInvertFormData() const {
  std::string line = hgFormatToString("grep_kernel,%s,%s,%d,%d,%d,", model_name.c_str(), lp_name.c_str(), num_invert,
                                      num_kernel, num_major_kernel);
  if (num_kernel) line += hgFormatToString("%g", sum_kernel_dim / num_kernel);
  line += hgFormatToString(",%g,%g,", running_average_kernel_dim, max_kernel_dim);
  if (num_invert) line += hgFormatToString("Fill-in,%g", sum_invert_fill_factor / num_invert);
  line += ",";
  if (num_kernel) line += hgFormatToString("%g", sum_kernel_fill_factor / num_kernel);
  line += ",";
  if (num_major_kernel) line += hgFormatToString("%g", sum_major_kernel_fill_factor / num_major_kernel);
  line += hgFormatToString(",%g,%g,%g\n", running_average_invert_fill_factor, running_average_kernel_fill_factor,
                           running_average_major_kernel_fill_factor);
  simplexReportLines(line);
}

// Judges the sparse or hyper-sparse choice for one solve stage after the fact, then feeds the
// densities to the regression. A result density of at most 0.1 means that hyper-sparse was right:
// ending at 0.03 with sparse_original true adds one wrong original sparse decision.
void HgSimplexAnalysis::afterTranStage(int stage, double start, double end, double, double predicted,
                                       bool sparse_original, bool sparse_new) {
  TranStageAnalysis& s = tran_stage[stage];
  // Without a positive prediction no regression-based choice was made, so there is nothing to
  // judge, but the point is still added to the scatter data below.
  if (predicted > 0) {
    s.num_decision++;
    if (end <= 0.1) {
      if (sparse_original) s.num_wrong_original_sparse_decision++;
      if (sparse_new) s.num_wrong_new_sparse_decision++;
    } else {
      if (!sparse_original) s.num_wrong_original_hyper_decision++;
      if (!sparse_new) s.num_wrong_new_hyper_decision++;
    }
  }
  updateScatterData(start, end, s.scatter_data);
  regressScatterData(s.scatter_data);
}

// The result tells whether a prediction could be made; callers should check it before using end.
bool HgSimplexAnalysis::predictEndDensity(int stage, double start, double& end) const {
  return predictFromScatterData(tran_stage[stage].scatter_data, start, end, false);
}

void HgSimplexAnalysis::summaryReportFactor() const {
  for (const TranStageAnalysis& s : tran_stage) {
    printScatterDataRegressionComparison(s.name, s.scatter_data);
    if (!s.num_decision) return;
    std::string text = hgFormatToString("Of %10d Sps/Hyper decisions made using regression:\n", s.num_decision);
    text += hgFormatToString("   %10d wrong sparseTRAN; %10d wrong hyperTRAN: using original logic\n",
                             s.num_wrong_original_sparse_decision, s.num_wrong_original_hyper_decision);
    text += hgFormatToString("   %10d wrong sparseTRAN; %10d wrong hyperTRAN: using new      logic\n",
                             s.num_wrong_new_sparse_decision, s.num_wrong_new_hyper_decision);
    simplexReportLines(text);
  }
}

// Prints the statistics gathered since setup. The text goes to standard output, whereas the value
// distributions go through the log, so the log options decide whether those are seen.
void HgSimplexAnalysis::summaryReport() {
  const int n = simplex_iteration_count - start_iteration_count;
  if (n <= 0) return;
  // The product is formed in 64 bits because count * 100 overflows an int from about 21.5 million
  // on. A zero base gives 0, and fractions of a percent are cut off.
  auto pct = [](int count, int base) { return base ? static_cast<int>(static_cast<int64_t>(count) * 100 / base) : 0; };
  std::string t;
  t += hgFormatToString("\nAnalysis of %d iterations (%d to %d)\n", n, start_iteration_count + 1,
                        simplex_iteration_count);
  const char* mode_format[3] = {"Dan for %12d (%3d%%) iterations\n", "Dvx for %12d (%3d%%) iterations\n",
                                "DSE for %12d (%3d%%) iterations\n"};
  for (int mode = 2; mode >= 0; mode--) {
    const int c = num_iteration_by_edge_weight_mode[mode];
    if (c > 0) t += hgFormatToString(mode_format[mode], c, pct(c, n));
  }
  simplexReportLines(t);
  for (const OperationRecord& r : operation_record) {
    t = hgFormatToString("\n%-10s performed %d times\n", r.name.c_str(), r.num_call);
    if (r.num_call > 0) {
      // Geometric mean of the result densities: results of 0.1 and 0.001 sum to -4, and -4 / 2
      // gives 10^-2 = 0.01. It suits values that spread over many powers of ten.
      const double d = std::pow(10.0, r.sum_log10_result_density / r.num_call);
      t += hgFormatToString("%12d hyper-sparse operations (%3d%%)\n", r.num_hyper_sparse_operation,
                            pct(r.num_hyper_sparse_operation, r.num_call));
      t += hgFormatToString("%12d hyper-sparse results    (%3d%%)\n", r.num_hyper_sparse_result,
                            pct(r.num_hyper_sparse_result, r.num_call));
      t += hgFormatToString("%12g density of result (%d / %d nonzeros)\n", d, static_cast<int>(r.dimension * d),
                            r.dimension);
      simplexReportLines(t);
      logValueDistribution(log_options, r.result_density_distribution, r.dimension);
    } else {
      simplexReportLines(t);
    }
  }
  t.clear();
  int total_invert = 0;
  // Sums reasons 1 to 11, but only seven of them have a line below, so the printed percentages may
  // add up to less than 100. A new reason must be added to this range and, if it is to be shown,
  // to the table.
  for (int reason = 1; reason <= 11; reason++) total_invert += num_invert_by_reason[reason];
  if (total_invert > 0) {
    t += hgFormatToString("\nInvert    performed %d times: average frequency = %d\n", total_invert, n / total_invert);
    const std::pair<int, const char*> lines[] = {
        {1, "%12d (%3d%%) Invert operations due to update limit reached\n"},
        {2, "%12d (%3d%%) Invert operations due to pseudo-clock\n"},
        {3, "%12d (%3d%%) Invert operations due to possibly optimal\n"},
        {5, "%12d (%3d%%) Invert operations due to possibly primal unbounded\n"},
        {6, "%12d (%3d%%) Invert operations due to possibly dual unbounded\n"},
        {7, "%12d (%3d%%) Invert operations due to possibly singular basis\n"},
        {8, "%12d (%3d%%) Invert operations due to primal infeasible in primal simplex\n"}};
    for (const auto& [reason, format] : lines) {
      const int c = num_invert_by_reason[reason];
      if (c > 0) t += hgFormatToString(format, c, pct(c, total_invert));
    }
  }
  const int price = num_col_price + num_row_price + num_row_price_with_switch;
  if (price > 0) {
    t += hgFormatToString("\n%12d Price operations:\n", price);
    t += hgFormatToString("%12d Col Price      (%3d%%)\n", num_col_price, pct(num_col_price, price));
    t += hgFormatToString("%12d Row Price      (%3d%%)\n", num_row_price, pct(num_row_price, price));
    t += hgFormatToString("%12d Row PriceWSw   (%3d%%)\n", num_row_price_with_switch,
                          pct(num_row_price_with_switch, price));
  }
  t += hgFormatToString("\n%12d (%3d%%) costly DSE        iterations\n", num_costly_DSE_iteration,
                        pct(num_costly_DSE_iteration, n));
  if (num_devex_framework != 0) {
    t += "\nDevex summary\n";
    t += hgFormatToString("%12d Devex frameworks\n", num_devex_framework);
    t += hgFormatToString("%12d average number of iterations\n",
                          num_iteration_by_edge_weight_mode[1] / num_devex_framework);
  }
  if (num_primal_cycling_detections + num_dual_cycling_detections != 0) {
    t += hgFormatToString("\nCycling detected %d times:", num_primal_cycling_detections + num_dual_cycling_detections);
    if (num_primal_cycling_detections) {
      t += hgFormatToString("%d in primal simplex", num_primal_cycling_detections);
      if (num_dual_cycling_detections) t += "; ";
    }
    if (num_dual_cycling_detections) t += hgFormatToString("%d in dual simplex", num_dual_cycling_detections);
    t += "\n";
  }
  // The averages are worked out before the test because the grep line below prints them even when
  // there were no such calls.
  const int qa = num_quad_chuzc ? static_cast<int>(sum_quad_chuzc_size / num_quad_chuzc) : 0;
  const int ha = num_heap_chuzc ? static_cast<int>(sum_heap_chuzc_size / num_heap_chuzc) : 0;
  if (num_quad_chuzc || num_heap_chuzc) {
    t += "\nQuad/heap CHUZC summary\n";
    if (num_quad_chuzc)
      t += hgFormatToString("%12d quad CHUZC: average / max = %d / %d\n", num_quad_chuzc, qa, max_quad_chuzc_size);
    if (num_heap_chuzc)
      t += hgFormatToString("%12d heap CHUZC: average / max = %d / %d\n", num_heap_chuzc, ha, max_heap_chuzc_size);
  }
  t += hgFormatToString("\ngrepQuadHeapChuzc,%s,%s, %d, ,%d,%d, %d, ,%d,%d\n", model_name.c_str(), lp_name.c_str(),
                        num_quad_chuzc, qa, max_quad_chuzc_size, num_heap_chuzc, ha, max_heap_chuzc_size);
  if (num_improve_choose_column_row_call >= 0) {
    t += hgFormatToString("\nDual_CHUZC: Number of improve CHUZC row calls =  %d\n",
                          num_improve_choose_column_row_call);
    t += hgFormatToString("Dual_CHUZC: Number of pivots removed from pack = %d\n", num_remove_pivot_from_pack);
  }
  if (num_correct_dual_primal_flip + num_correct_dual_cost_shift + num_single_cost_shift != 0) {
    t += "\nFlip/shift summary\n";
    if (num_correct_dual_primal_flip)
      t += hgFormatToString("%12d   correct dual primal flips (max = %g) for min dual infeasibility = %g\n",
                            num_correct_dual_primal_flip, max_correct_dual_primal_flip,
                            min_correct_dual_primal_flip_dual_infeasibility);
    if (num_correct_dual_cost_shift)
      t += hgFormatToString("%12d   correct dual  cost shifts (max = %g) for max dual infeasibility = %g\n",
                            num_correct_dual_cost_shift, max_correct_dual_cost_shift,
                            max_correct_dual_cost_shift_dual_infeasibility);
    if (num_single_cost_shift)
      t += hgFormatToString("%12d   single        cost shifts (sum / max = %g / %g)\n", num_single_cost_shift,
                            sum_single_cost_shift, max_single_cost_shift);
  }
  t += hgFormatToString("\ngrepFlipShift,%s,%s,%d,%g,%g,%d,%g,%g,%d,%g,%g\n", model_name.c_str(), lp_name.c_str(),
                        num_correct_dual_primal_flip, max_correct_dual_primal_flip,
                        min_correct_dual_primal_flip_dual_infeasibility, num_correct_dual_cost_shift,
                        max_correct_dual_cost_shift, max_correct_dual_cost_shift_dual_infeasibility,
                        num_single_cost_shift, sum_single_cost_shift, max_single_cost_shift);
  if (sum_multi_chosen > 0) {
    t += hgFormatToString("\nPAMI summary: for average of %0.1g threads \n", average_concurrency);
    t += hgFormatToString("%12d Major iterations\n", multi_iteration_count);
    t += hgFormatToString("%12d Minor iterations\n", sum_multi_finished);
    t += hgFormatToString("%12d Total rows chosen: performed %3d%% of possible minor iterations\n", sum_multi_chosen,
                          pct(sum_multi_finished, sum_multi_chosen));
  }
  simplexReportLines(t);
  hgLogDev(log_options, HgLogType::kInfo, "\nCost perturbation summary\n");
  for (const HgValueDistribution* d :
       {&primal_step_distribution, &dual_step_distribution, &simplex_pivot_distribution,
        &factor_pivot_threshold_distribution, &numerical_trouble_distribution, &edge_weight_error_distribution,
        &cleanup_primal_step_distribution, &cleanup_dual_step_distribution})
    logValueDistribution(log_options, *d, 0);
  // The interval only takes powers of two, so the speed table first appears at 128, after seven
  // halvings of the trace. Shorter solves end here.
  if (AnIterTraceIterDl < 100) return;
  // Iteration speed: with a temporary entry for the current iteration when the trace lags behind.
  const int saved_num = num_iteration_trace_record;
  // The last stretch, up to the current iteration, is shown through an extra entry. When the trace
  // is full this uses index kMaxIterationTrace + 1, so the array must have room for it.
  if (simplex_iteration_count > iteration_trace[num_iteration_trace_record].iteration) {
    num_iteration_trace_record++;
    fillTraceEntry(iteration_trace[num_iteration_trace_record], simplex_iteration_count);
  }
  const int num = num_iteration_trace_record;
  double sum_multi = 0, sum_dse = 0, sum_pse = 0;
  // These sums only decide which optional columns appear. The header and the rows must test the
  // same sums, or they would no longer line up.
  for (int k = 1; k <= num; k++) {
    sum_multi += std::fabs(iteration_trace[k].multi_fraction);
    sum_dse += std::fabs(iteration_trace[k].row_DSE_density);
    sum_pse += std::fabs(iteration_trace[k].col_steepest_edge_density);
  }
  t = "\n Iteration speed analysis\n";
  std::string head = "        Iter (      FmIter:      ToIter)      Time      Iter/sec ";
  if (sum_multi > 0) head += "| PAMI ";
  head += "| C_Aq R_Ep R_Ap ";
  if (sum_dse > 0) head += " DSE ";
  if (sum_pse > 0) head += " PSE ";
  head += "| EdWt ";
  if (sum_dse > 0) head += "| CostlyDse";
  t += head + "\n";
  for (int k = 1; k <= num; k++) {
    const IterationTraceRecord& e = iteration_trace[k];
    const IterationTraceRecord& p = iteration_trace[k - 1];
    const int dl_iter = e.iteration - p.iteration;
    // Each interval but the last must equal the trace interval; the last may be shorter because of
    // the extra entry.
    if (k < num && dl_iter != AnIterTraceIterDl)
      t += hgFormatToString("STRANGE: %d = dlIter != AnIterTraceIterDl = %d\n", dl_iter, AnIterTraceIterDl);
    const double dl_time = e.time - p.time;
    // Guards against a zero time difference, and limits the rate so that a tiny one cannot push it
    // past the int range.
    const int rate = dl_time > 0 ? static_cast<int>(std::min(dl_iter / dl_time, 2e9)) : 0;
    std::string row = hgFormatToString("%12d (%12d:%12d) %9.4f  %12d ", dl_iter, p.iteration, e.iteration, dl_time, rate);
    if (sum_multi > 0) row += hgFormatToString("|  %3d ", static_cast<int>(100 * e.multi_fraction));
    row += "|";
    row += oneDensityText(e.col_aq_density) + oneDensityText(e.row_ep_density) + oneDensityText(e.row_ap_density);
    if (sum_dse > 0)
      row += e.edge_weight_mode == 2 ? oneDensityText(e.row_DSE_density) : hgFormatToString(" %4d", 99);
    const char* mode = e.edge_weight_mode == 2 ? "DSE" : e.edge_weight_mode == 1 ? "Dvx" : e.edge_weight_mode == 0 ? "Dan" : "XXX";
    row += hgFormatToString(" |  %3s ", mode);
    if (sum_dse > 0) {
      row += "|     ";
      row += e.edge_weight_mode == 2 ? oneDensityText(e.costly_DSE_measure) : hgFormatToString(" %4d", 99);
    }
    t += row + "\n";
  }
  t += "\n";
  simplexReportLines(t);
  // Drops the extra entry again, so that iterationRecord can carry on with the regular spacing.
  num_iteration_trace_record = saved_num;
}

// ----------------------------------------------------------------------------------------------
// Engine hooks that raise the analysis for one solve. The saved values are shared by every engine.

namespace {
// Held for the length of one hook call only. It protects the variables themselves, but not the
// span from saving to restoring, so two engines that overlap would overwrite each other's saved
// values.
std::mutex hook_mutex;
// The two hooks save analysis_level separately. If both are active at once they have to be undone
// in reverse order, or the level left behind is the raised one.
int saved_time_analysis_level = 0;
bool saved_output_flag = false;
int saved_log_dev_level = 0;
int saved_analysis_level = 0;
int saved_debug_level = 0;
bool saved_analyse_simplex_runtime_data = false;
}  // namespace

// Takes -1 to save the level, 0 to turn simplex timing on, and any other value to restore the
// level and report. The timing flag of the analysis is not set here in the second step; setup has
// to run afterwards to create the clocks.
void SimplexDataK::timeReporting(int save_mod_recover) {
  std::lock_guard<std::mutex> lock(hook_mutex);
  if (save_mod_recover == -1) {
    saved_time_analysis_level = options_->analysis_level;
  } else if (save_mod_recover == 0) {
    // The test looks at the saved level, so the save must come directly before this call. Saved
    // level 2 becomes 10; a second call without a new save would add 8 again and change other
    // bits.
    if ((saved_time_analysis_level & 8) == 0) options_->analysis_level += 8;
  } else {
    options_->analysis_level = saved_time_analysis_level;
    bool reported = false;
    if (!analysis_.simplex_clocks_by_thread.empty()) {
      const HgTimerClock& clocks = analysis_.simplex_clocks_by_thread[0];
      std::vector<int> ids;
      for (int p : SimplexTimer::innerClockList()) ids.push_back(clocks.clock_[p]);
      // The tolerance of 20 replaces the usual tiny one, so this report is limited to the clocks
      // that matter most.
      reported = clocks.timer_pointer_->reportOnTolerance(
          "SimplexInner", ids, clocks.timer_pointer_->total_times[clocks.clock_[SimplexTotalClock]], 20);
    }
    // Brings the flag in line with the restored level, so timing stops without another setup. The
    // clocks themselves are kept.
    analysis_.analyse_simplex_time = (options_->analysis_level & 8) != 0;
    if (reported) {
      // Builds log options of its own so that the iteration counts are printed whatever the user's
      // settings are. They point to these local variables and must not be kept beyond this block.
      bool output_flag = true, log_to_console = false;
      int log_dev_level = 3;
      HgLogOptions log;
      log.log_stream = stdout;
      log.output_flag = &output_flag;
      log.log_to_console = &log_to_console;
      log.log_dev_level = &log_dev_level;
      reportSimplexPhaseIterations(log, iteration_count_, info_, false);
    }
  }
}

// Uses the same codes as timeReporting: -1 saves, 0 raises and any other value restores. The
// log_dev_level argument matters only in the raising step.
void SimplexDataK::debugReporting(int save_mod_recover, int log_dev_level) {
  std::lock_guard<std::mutex> lock(hook_mutex);
  if (save_mod_recover == -1) {
    saved_output_flag = options_->output_flag;
    saved_log_dev_level = options_->log_dev_level;
    saved_analysis_level = options_->analysis_level;
    saved_debug_level = options_->debug_level;
    saved_analyse_simplex_runtime_data = analysis_.analyse_simplex_runtime_data;
  } else if (save_mod_recover == 0) {
    options_->output_flag = true;
    options_->log_dev_level = log_dev_level;
    options_->debug_level = 2;
    // Replaces the whole level instead of adding a bit, so the summary and timing bits are off
    // while the detailed report runs.
    options_->analysis_level = 4;
    // The flag is set directly because setup, which normally derives it from the level, may
    // already have run; the restore step puts it back the same way.
    if (log_dev_level == 3) analysis_.analyse_simplex_runtime_data = true;
  } else {
    options_->output_flag = saved_output_flag;
    options_->log_dev_level = saved_log_dev_level;
    options_->analysis_level = saved_analysis_level;
    options_->debug_level = saved_debug_level;
    analysis_.analyse_simplex_runtime_data = saved_analyse_simplex_runtime_data;
  }
}

// Runs at the start of a solve, counts it and decides whether it gets detailed logging, timing or
// a basis report. The comparisons are with negative numbers, so a counter that starts at 0 and
// goes up matches none of the call switches.
void SimplexDataK::debugInitialise() {
  const int n = ++debug_solve_call_num_;
  debug_initial_build_synthetic_tick_ = static_cast<int>(build_synthetic_tick_);
  // Developer switches: set the call numbers to report one solve in detail or time it.
  if (n == -12)
    debug_solve_report_ = build_synthetic_tick_ == 445560;
  else if (n != -11 && n != -10)
    debug_solve_report_ = false;
  // For calls -11 and -10 the branches above leave the report flag alone, so a report started at
  // -12 stays on for three calls, and the next call clears it.
  time_report_ = n == -1;
  debug_basis_report_ = basis_.debug_id == -999;
  if (debug_solve_report_) {
    inner_log_d(hgFormatToString("solve call %d", n).c_str());
    // Saving has to come before raising, or the raised values would be stored as the ones to
    // restore.
    debugReporting(-1);
    debugReporting(0, 3);
  }
  if (time_report_) {
    timeReporting(-1);
    timeReporting(0);
  }
  if (debug_basis_report_) inner_log_d(hgFormatToString("solve basis %d", -999).c_str());
}

// Logs how many columns and rows are nonbasic at a lower or upper bound, fixed, free or basic.
// Models with at most 24 columns and rows together also get a line for each nonbasic variable.
void SimplexDataK::debugReportInitialBasis() const {
  const int nc = lp_.num_col_, nr = lp_.num_row_;
  const bool detail = nc + nr <= 24;
  const HgLogOptions& log = options_->log_options;
  // Counts: lower, upper, fixed, free, basic.
  int col[5] = {0, 0, 0, 0, 0}, row[5] = {0, 0, 0, 0, 0};
  // Sorts one variable into its class and returns true if it is nonbasic. The sign of the move
  // decides first: up means at the lower bound, down at the upper. With no move, equal bounds mean
  // fixed and anything else counts as free.
  auto classify = [&](int v, int* c) {
    if (!basis_.nonbasicFlag_[v]) {
      c[4]++;
      return false;
    }
    const int move = basis_.nonbasicMove_[v];
    if (move > 0)
      c[0]++;
    else if (move < 0)
      c[1]++;
    else if (info_.workLower_[v] == info_.workUpper_[v])
      c[2]++;
    else
      c[3]++;
    return true;
  };
  for (int j = 0; j < nc; j++)
    if (classify(j, col) && detail)
      hgLogDev(log, HgLogType::kInfo, "Col %3d [%11.4g, %11.4g, %11.4g] %3d %3d %3d %3d\n", j, info_.workLower_[j],
               info_.workValue_[j], info_.workUpper_[j], col[0], col[1], col[2], col[3]);
  for (int i = 0; i < nr; i++) {
    // Row variables follow the columns in the basis and bound arrays, so row i is found at nc + i.
    const int v = nc + i;
    // classify has to stand first in the condition: it does the counting, which must happen even
    // when detail is off. The four counts on each line are therefore running totals up to that
    // variable.
    if (classify(v, row) && detail)
      hgLogDev(log, HgLogType::kInfo, "Row %3d [%11.4g, %11.4g, %11.4g] %3d %3d %3d %3d\n", i, info_.workLower_[v],
               info_.workValue_[v], info_.workUpper_[v], row[0], row[1], row[2], row[3]);
  }
  const int col_nonbasic = col[0] + col[1] + col[2] + col[3], row_nonbasic = row[0] + row[1] + row[2] + row[3];
  // The last line of the table adds columns and rows, and its basic count should equal the number
  // of rows in a complete basis.
  hgLogDev(log, HgLogType::kInfo,
           "For %d columns and %d rows\n   NonBasic |  Lower  Upper  Fixed   Free |    Basic\nCol %7d |%7d%7d%7d%7d |  "
           "%7d\nRow %7d |%7d%7d%7d%7d |  %7d\n----------------------------------------------------\n    %7d "
           "|%7d%7d%7d%7d |  %7d\n",
           nc, nr, col_nonbasic, col[0], col[1], col[2], col[3], col[4], row_nonbasic, row[0], row[1], row[2], row[3],
           row[4], col_nonbasic + row_nonbasic, col[0] + row[0], col[1] + row[1], col[2] + row[2], col[3] + row[3],
           col[4] + row[4]);
}

// Takes a snapshot of the densities and the pivot threshold. The reports and the trace show the
// values of the latest call, so it should come before they are written.
void HgSimplexAnalysis::copyInfoDensities(const HgSimplexInfo& info) {
  factor_pivot_threshold = info.factor_pivot_threshold;
  col_aq_density = info.col_aq_density;
  row_ep_density = info.row_ep_density;
  row_ap_density = info.row_ap_density;
  row_DSE_density = info.row_DSE_density;
  col_steepest_edge_density = info.col_steepest_edge_density;
  primal_col_density = info.primal_col_density;
  dual_col_density = info.dual_col_density;
}

}  // namespace vavo
