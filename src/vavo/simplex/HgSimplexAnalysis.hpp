/*
 * Gathers what a simplex solve reveals about itself in one object that the engine and its
 * algorithms update as they run. Callers write the snapshot and counter fields directly, then call
 * a report or record method that works from those fields, so the fields must be current before the
 * call. Timing goes through two lookups: a clock number selects a position in a thread's clock
 * list, and the entry there is the handle passed to the timer. The clock lists therefore have to
 * be filled before timing is switched on. Solve statistics come in pairs of calls, one before the
 * operation and one after it.
 */
#pragma once
// The analysis record of the simplex engine: the simplex and factorization clocks of every worker
// thread, the snapshot of the current iteration behind the iteration, invert and user logs, and the
// developer statistics reported when a solve ends. Every kind of analysis is switched on by a bit of
// the option analysis_level; with all bits off the timer calls are a flag test and nothing more.
#include <array>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "vavo/io/HgIO.hpp"
#include "vavo/lp_data/HgLp.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/solver/HgTimer.hpp"
#include "vavo/util/HgUtils.hpp"
#include "vavo/util/HVector.hpp"

namespace vavo {

// A declaration is enough here because the header uses this type only by reference. Code that
// looks inside it needs the full definition.
class ZErevor;
struct HgSimplexInfo;

// Simplex clock numbers (positions in a thread's simplex clock list); 12 and 66 are both named
// "FTRAN", 16 and 76 both "DEVEX_IZ".
enum SimplexClock : int {
  // The values are written out because they are used directly as indices into clock_. A number
  // that changes here must keep its place in the list that initialiseSimplexClocks sets up, or
  // times are booked to the wrong clock.
  SimplexTotalClock = 0,
  SimplexIzDseWtClock = 1,
  SimplexDualPhase1Clock = 2,
  SimplexDualPhase2Clock = 3,
  SimplexPrimalPhase1Clock = 4,
  SimplexPrimalPhase2Clock = 5,
  Group1Clock = 6,
  IterateClock = 7,
  DualRebuildClock = 8,
  PrimalRebuildClock = 9,
  ChuzrClock = 10,
  ChuzcClock = 11,
  FtranClock = 12,
  VerifyClock = 13,
  DualClock = 14,
  PrimalClock = 15,
  DevexIzClock = 16,
  PivotsClock = 17,
  InitialiseSimplexLpDefinitionClock = 18,
  ScaleClock = 19,
  CrashClock = 20,
  BasisConditionClock = 21,
  MatrixSetupClock = 22,
  SetNonbasicMoveClock = 23,
  AllocateSimplexArraysClock = 24,
  InitialiseSimplexCostBoundsClock = 25,
  DseIzClock = 26,
  InvertClock = 27,
  PermWtClock = 28,
  ComputeDualClock = 29,
  CorrectDualClock = 30,
  CollectPrIfsClock = 31,
  ComputePrIfsClock = 32,
  ComputeDuIfsClock = 33,
  ComputePrimalClock = 34,
  ComputeDuObjClock = 35,
  ComputePrObjClock = 36,
  ReportRebuildClock = 37,
  ChuzrDualClock = 38,
  Chuzr1Clock = 39,
  Chuzr2Clock = 40,
  ChuzcPrimalClock = 41,
  ChuzcHyperInitialiseClock = 42,
  ChuzcHyperFeasibilityClock = 43,
  ChuzcHyperBasicFeasibilityClock = 44,
  ChuzcHyperClock = 45,
  Chuzc0Clock = 46,
  PriceChuzc1Clock = 47,
  Chuzc1Clock = 48,
  Chuzc2Clock = 49,
  Chuzc3Clock = 50,
  Chuzc4Clock = 51,
  Chuzc4a0Clock = 52,
  Chuzc4a1Clock = 53,
  Chuzc4bClock = 54,
  Chuzc4cClock = 55,
  Chuzc4dClock = 56,
  Chuzc4eClock = 57,
  Chuzc5Clock = 58,
  DevexWtClock = 59,
  BtranClock = 60,
  BtranBasicFeasibilityChangeClock = 61,
  BtranFullClock = 62,
  PriceClock = 63,
  PriceBasicFeasibilityChangeClock = 64,
  PriceFullClock = 65,
  FtranIterateClock = 66,
  FtranDseClock = 67,
  BtranPseClock = 68,
  FtranMixParClock = 69,
  FtranMixFinalClock = 70,
  FtranBfrtClock = 71,
  UpdateRowClock = 72,
  UpdateDualClock = 73,
  UpdateDualBasicFeasibilityChangeClock = 74,
  UpdatePrimalClock = 75,
  DevexIzIterateClock = 76,
  DevexUpdateWeightClock = 77,
  DseUpdateWeightClock = 78,
  UpdatePivotsClock = 79,
  UpdateFactorClock = 80,
  UpdateMatrixClock = 81,
  UpdateRowEpClock = 82,
  // One more than the last clock, 82, so it is the length of a complete list and not a clock to
  // start. It has to be raised by hand when a clock is added.
  SimplexNumClock = 83
};

// Factorization clock numbers (positions in a thread's factorization clock list).
enum FactorClock : int {
  // Only the first value is given and the rest count up from it, so a clock inserted in the middle
  // shifts all those after it.
  FactorInvert = 0, FactorInvertSimple, FactorInvertKernel, FactorInvertDeficient, FactorInvertFinish, FactorFtran,
  FactorFtranLower, FactorFtranLowerAPF, FactorFtranLowerDse, FactorFtranLowerSps, FactorFtranLowerHyper,
  FactorFtranUpper, FactorFtranUpperFT, FactorFtranUpperMPF, FactorFtranUpperDse, FactorFtranUpperSps0,
  FactorFtranUpperSps1, FactorFtranUpperSps2, FactorFtranUpperHyper0, FactorFtranUpperHyper1,
  FactorFtranUpperHyper2, FactorFtranUpperHyper3, FactorFtranUpperHyper4, FactorFtranUpperHyper5,
  FactorFtranUpperPF, FactorBtran, FactorBtranLower, FactorBtranLowerDse, FactorBtranLowerSps,
  FactorBtranLowerHyper, FactorBtranLowerAPF, FactorBtranUpper, FactorBtranUpperPF, FactorBtranUpperDse,
  FactorBtranUpperSps, FactorBtranUpperHyper, FactorBtranUpperFT, FactorBtranUpperMPS, FactorReinvert,
  FactorNumClock
};
// Catches a clock added or removed without a matching change elsewhere: FactorReinvert is 38,
// which makes the end marker 39. Two clocks that swap places leave the count alone and pass
// unnoticed.
static_assert(FactorNumClock == 39, "39 factorization clocks");

// Operation kinds of the density records.
enum AnalysisOperationType : int {
  // The null operation is -1 and must not be used as an index into operation_record. The real
  // kinds run from 0 to 9, which makes kNumSimplexOperationType 10, the size of that array.
  kSimplexNullOperation = -1, kSimplexOperationTypeBtranFull = 0, kSimplexOperationTypePriceFull,
  kSimplexOperationTypeBtranBasicFeasibilityChange, kSimplexOperationTypePriceBasicFeasibilityChange,
  kSimplexOperationTypeBtranEp, kSimplexOperationTypePriceAp, kSimplexOperationTypeFtran,
  kSimplexOperationTypeFtranBfrt, kSimplexOperationTypeFtranDse, kSimplexOperationTypeBtranPse,
  kNumSimplexOperationType
};

// The BTRAN stages stand in the opposite order to the FTRAN ones, because a solve with the
// transposed matrix applies the factors in reverse.
enum TranStage : int {
  TRAN_STAGE_FTRAN_LOWER = 0, TRAN_STAGE_FTRAN_UPPER_FT, TRAN_STAGE_FTRAN_UPPER, TRAN_STAGE_BTRAN_UPPER,
  TRAN_STAGE_BTRAN_UPPER_FT, TRAN_STAGE_BTRAN_LOWER, NUM_TRAN_STAGE_TYPE
};

// Two rules for picking a solve method, original and new, each have a pair of error counters, so
// that they can be compared over the same num_decision decisions.
struct TranStageAnalysis {
  std::string name;
  HgScatterData scatter_data;
  int num_decision = 0;
  int num_wrong_original_sparse_decision = 0;
  int num_wrong_original_hyper_decision = 0;
  int num_wrong_new_sparse_decision = 0;
  int num_wrong_new_hyper_decision = 0;
};

// Report helpers of the clock lists. Reports go to the framework log at debug level.
class SimplexTimer {
 public:
  static void initialiseSimplexClocks(HgTimerClock& simplex_timer_clock);
  static bool reportSimplexInnerClock(const HgTimerClock& simplex_timer_clock, double tolerance = -1);
  static std::vector<int> innerClockList();
};

class FactorTimer {
 public:
  static void initialiseFactorClocks(HgTimerClock& factor_timer_clock);
  static bool reportFactorClockList(const char* stamp, const HgTimerClock& factor_timer_clock,
                                    const std::vector<int>& positions);
  // The level lists are handed out by reference, so callers share one list, whereas innerClockList
  // returns a fresh vector each time.
  static const std::vector<int>& level0List();
  static const std::vector<int>& level1List();
  static const std::vector<int>& level2List();
};

// Starts and stops one factorization clock when the factorization was handed a clock list.
inline void factorTimerStart(HgTimerClock* clocks, int position) {
  // A null list means the factorization is not being timed, and the call then costs one pointer
  // test. The position is not range checked, and timer_pointer_ must be set in any list that is
  // passed.
  if (clocks != nullptr) clocks->timer_pointer_->start(clocks->clock_[position]);
}
// Pass the same list as at the start; with null here after a real start, the clock would go on
// running.
inline void factorTimerStop(HgTimerClock* clocks, int position) {
  if (clocks != nullptr) clocks->timer_pointer_->stop(clocks->clock_[position]);
}

// Hands a developer report to the log at debug level, one message per line.
void simplexReportLines(const std::string& text);
// Density column of the logs: the integer k = trunc(-2 ln(d) / ln(10)).
int intLog10(double value);
std::string oneDensityText(double density);

// Only the clock lists are kept per thread. The snapshot and the counters are single plain fields
// without locks, so they must be written by one thread at a time.
class HgSimplexAnalysis {
 public:
  HgSimplexAnalysis();

  // Setup data.
  HgTimer* timer_ = nullptr;
  // Indexed by thread_id. The handles in clock_ have meaning only for the timer that issued them,
  // and simplexTimerStart uses timer_, so these lists must be set up with that same timer.
  std::vector<HgTimerClock> simplex_clocks_by_thread;
  std::vector<HgTimerClock> factor_clocks_by_thread;
  int numRow = 0;
  int numCol = 0;
  int numTot = 0;
  std::string model_name;
  std::string lp_name;
  HgLogOptions log_options;
  bool analyse_simplex_summary_data = false;
  bool analyse_simplex_runtime_data = false;
  bool analyse_simplex_time = false;
  bool analyse_factor_data = false;
  bool analyse_factor_time = false;
  bool timeless_log = false;

  // Iteration snapshot.
  int simplex_strategy = 0;
  int edge_weight_mode = 2;
  int solve_phase = 0;
  int simplex_iteration_count = 0;
  int devex_iteration_count = 0;
  // Zero is a valid row or variable index, so -1 stands for none here and in the two fields below.
  int row_out = -1;
  int variable_out = -1;
  int variable_in = -1;
  int rebuild_reason = 0;
  std::string rebuild_reason_string;
  double edge_weight_error = 0;
  double delta_primal = 0;
  double theta_primal = 0;
  double theta_dual = 0;
  double alpha_col = 0;
  double alpha_row = 0;
  double factor_pivot_threshold = 0;
  double numerical_trouble = -1;
  double objective_value = 0;
  // Zero would read as a feasible point, so the count starts at -1 until a real one is stored.
  int num_primal_infeasibilities = -1;
  int num_dual_infeasibilities = -1;
  double sum_primal_infeasibilities = 0;
  double sum_dual_infeasibilities = 0;
  double col_aq_density = 0;
  double row_ep_density = 0;
  double row_ap_density = 0;
  double row_DSE_density = 0;
  double col_steepest_edge_density = 0;
  double col_basic_feasibility_change_density = 0;
  double row_basic_feasibility_change_density = 0;
  double col_BFRT_density = 0;
  double primal_col_density = 0;
  double dual_col_density = 0;
  int num_costly_DSE_iteration = 0;
  double costly_DSE_measure = 0;
  int multi_iteration_count = 0;
  int multi_chosen = 0;
  int multi_finished = 0;
  int min_concurrency = 1;
  int num_concurrency = 1;
  int max_concurrency = 1;

  // Counters kept by the engine and the algorithms.
  int num_lp_dual_infeasibilities = 0;
  double max_lp_dual_infeasibility = 0;
  double sum_lp_dual_infeasibilities = 0;
  int num_devex_framework = 0;
  int num_col_price = 0;
  int num_row_price = 0;
  int num_row_price_with_switch = 0;
  int num_primal_cycling_detections = 0;
  int num_dual_cycling_detections = 0;
  int num_quad_chuzc = 0;
  int num_heap_chuzc = 0;
  double sum_quad_chuzc_size = 0;
  double sum_heap_chuzc_size = 0;
  int max_quad_chuzc_size = 0;
  int max_heap_chuzc_size = 0;
  int num_improve_choose_column_row_call = 0;
  int num_remove_pivot_from_pack = 0;
  int num_correct_dual_primal_flip = 0;
  // Starts at infinity so that the first value recorded becomes the minimum; a start of 0 would
  // hide every positive one.
  double min_correct_dual_primal_flip_dual_infeasibility = kHgInf;
  double max_correct_dual_primal_flip = 0;
  int num_correct_dual_cost_shift = 0;
  double max_correct_dual_cost_shift_dual_infeasibility = 0;
  double max_correct_dual_cost_shift = 0;
  int net_num_single_cost_shift = 0;
  int num_single_cost_shift = 0;
  double max_single_cost_shift = 0;
  double sum_single_cost_shift = 0;

  // Report state.
  std::unique_ptr<std::stringstream> analysis_log;
  // No count of reports can be -1, so the start can be told apart from a header that has just been
  // written.
  int num_invert_report_since_last_header = -1;
  int num_iteration_report_since_last_header = -1;
  double user_report_time = 0;
  // Minus infinity makes the time since the last report exceed any interval, so the first report
  // is due at once: at 0.2 seconds the gap is infinite, not 0.2, against an interval of 1.
  double last_user_report_time = -kHgInf;
  double user_report_interval = 1;

  // Multiple-iteration averages.
  double average_concurrency = -1;
  double average_fraction_of_possible_minor_iterations_performed = -1;
  int sum_multi_chosen = 0;
  int sum_multi_finished = 0;

  // Steepest-edge weight error record.
  int num_weight_check = 0;
  int num_weight_reject = 0;
  double low_weight_error_frequency = 0;
  double high_weight_error_frequency = 0;
  double low_weight_error_log_average = 0;
  double high_weight_error_log_average = 0;
  double max_low_weight_error_frequency = 0;
  double max_high_weight_error_frequency = 0;
  double max_extreme_weight_error_frequency = 0;
  double max_low_weight_error_log_average = 0;
  double max_high_weight_error_log_average = 0;
  double max_extreme_weight_error_log_average = 0;

  // Invert form record: covers every factorization the engine has made.
  int num_invert = 0;
  int num_kernel = 0;
  int num_major_kernel = 0;
  double max_kernel_dim = 0;
  double sum_kernel_dim = 0;
  double running_average_kernel_dim = 0;
  double sum_invert_fill_factor = 0;
  double sum_kernel_fill_factor = 0;
  double sum_major_kernel_fill_factor = 0;
  // A fill factor of 1 means the factors have as many entries as the matrix they came from, a
  // neutral start for a ratio. The kernel dimension average above is a size and starts at 0.
  double running_average_invert_fill_factor = 1;
  double running_average_kernel_fill_factor = 1;
  double running_average_major_kernel_fill_factor = 1;

  struct OperationRecord {
    double hyper_sparse_input_density = 0;
    double hyper_sparse_expected_density = 0;
    // operationRecordAfter receives only a count of nonzeros, so this is what turns it into a
    // density: 5 nonzeros in dimension 100 give 0.05. It has to be nonzero before that division.
    int dimension = 0;
    int num_call = 0;
    int num_hyper_sparse_operation = 0;
    int num_hyper_sparse_result = 0;
    // Summing logarithms leads to a geometric mean, which suits densities that span many orders of
    // magnitude. Results of 0.1 and 0.001 sum to -4, average -2 and so give 0.01, where the plain
    // mean would be about 0.05.
    double sum_log10_result_density = 0;
    std::string name;
    HgValueDistribution result_density_distribution;
  };
  // Each entry holds both time and iteration, so two neighbouring entries give the iteration speed
  // between them.
  struct IterationTraceRecord {
    double time = 0;
    double multi_fraction = 0;
    double row_ep_density = 0;
    double row_ap_density = 0;
    double col_aq_density = 0;
    double row_DSE_density = 0;
    double col_steepest_edge_density = 0;
    double costly_DSE_measure = 0;
    int iteration = 0;
    int simplex_strategy = 0;
    int edge_weight_mode = 0;
  };
  static constexpr int kMaxIterationTrace = 20;
  int start_iteration_count = 0;
  int previous_iteration_count = 0;
  std::array<OperationRecord, kNumSimplexOperationType> operation_record;
  int num_iteration_trace_record = 0;
  int AnIterTraceIterDl = 1;
  // There are 22 entries, two more than kMaxIterationTrace, so valid indices run from 0 to 21.
  // std::array does not check them, and num_iteration_trace_record must stay within that range.
  std::array<IterationTraceRecord, kMaxIterationTrace + 2> iteration_trace;
  // Has room for reasons 0 to 11; a new rebuild reason beyond that needs a larger array.
  std::array<int, 12> num_invert_by_reason{};
  // Has room for modes 0 to 2, and the default edge_weight_mode of 2 is the last slot.
  std::array<int, 3> num_iteration_by_edge_weight_mode{};
  HgValueDistribution primal_step_distribution, dual_step_distribution, simplex_pivot_distribution,
      factor_pivot_threshold_distribution, numerical_trouble_distribution, edge_weight_error_distribution,
      cleanup_primal_step_distribution, cleanup_dual_step_distribution;
  // Unlike operation_record this is a vector and starts empty, so it needs NUM_TRAN_STAGE_TYPE
  // entries before a stage number may index it.
  std::vector<TranStageAnalysis> tran_stage;

  // Setup and timers.
  void setup(const std::string& lp_name_, const HgLp& lp, const HgOptions& options, int simplex_iteration_count_);
  // Must run before the first timed section, since starting a clock indexes the lists without
  // checking that they exist.
  void setupSimplexTime(const HgOptions& options);
  void setupFactorTime(const HgOptions& options);
  void messaging(const HgLogOptions& log_options_);
  // With timing on, simplexTimerStart(ChuzrClock) takes entry 10 of thread 0's list and starts the
  // timer clock with that handle. Neither index is checked. Worker threads must pass their own
  // thread_id, or their time is booked to thread 0.
  void simplexTimerStart(int simplex_clock, int thread_id = 0) {
    if (analyse_simplex_time) timer_->start(simplex_clocks_by_thread[thread_id].clock_[simplex_clock]);
  }
  // The flag is tested again here, so analyse_simplex_time must not change between a start and its
  // stop; otherwise one of the two calls is skipped and the pair no longer matches.
  void simplexTimerStop(int simplex_clock, int thread_id = 0) {
    if (analyse_simplex_time) timer_->stop(simplex_clocks_by_thread[thread_id].clock_[simplex_clock]);
  }
  bool simplexTimerRunning(int simplex_clock, int thread_id = 0) const;
  int simplexTimerNumCall(int simplex_clock, int thread_id = 0) const;
  double simplexTimerRead(int simplex_clock, int thread_id = 0) const;
  // The result suits factorTimerStart and factorTimerStop, for which null means no timing. A
  // pointer to an element of factor_clocks_by_thread goes stale if that vector is resized.
  HgTimerClock* getThreadFactorTimerClockPointer();
  bool reportSimplexTimer();
  void reportFactorTimer();
  // Strategies 1, 2 and 3 count as dual. Everything else does not, including the initial value 0,
  // so the answer means something only once simplex_strategy is set.
  bool dualAlgorithm() const { return simplex_strategy >= 1 && simplex_strategy <= 3; }

  // Iteration, invert and user logs.
  void iterationReport();
  // The pivot threshold and the solve densities an iteration record takes from the simplex info.
  void copyInfoDensities(const HgSimplexInfo& info);
  // The header flag chooses between column titles and values. Sending both through the same
  // helpers keeps titles and values in the same column order.
  void iterationReport(bool header);
  void invertReport();
  void invertReport(bool header);
  void userInvertReport(bool force);
  void userInvertReport(bool header, bool force);
  void reportAlgorithmPhase(bool header);
  void reportIterationObjective(bool header);
  void reportInfeasibility(bool header);
  void reportThreads(bool header);
  void reportMulti(bool header);
  void reportDensity(bool header);
  void reportIterationData(bool header);
  void reportInvert(bool header);
  void reportRunTime(bool header, double run_time);
  void reportOneDensity(double density);
  void printOneDensity(double density) const;
  // The qualification is needed: a plain intLog10 would find this member and call itself without
  // end. For a density of 0.05 the formula gives about 2.6, cut to 2, and each further step of k
  // stands for a density about 3.16 times smaller.
  int intLog10(double value) const { return vavo::intLog10(value); }

  // Developer statistics.
  void operationRecordBefore(int operation_type, const HVector& vector, double historical_density) {
    // Call this before the operation, while the vector still holds the input. A solve that works
    // in place overwrites the count, and the input density could not be recovered afterwards.
    operationRecordBefore(operation_type, vector.count, historical_density);
  }
  void operationRecordBefore(int operation_type, int current_count, double historical_density);
  // Takes the vector once it holds the result, with the same operation_type as the call before, so
  // that both halves land in one record.
  void operationRecordAfter(int operation_type, const HVector& vector) {
    operationRecordAfter(operation_type, vector.count);
  }
  void operationRecordAfter(int operation_type, int result_count);
  void iterationRecord();
  void iterationRecordMajor();
  void dualSteepestEdgeWeightError(double computed_edge_weight, double updated_edge_weight);
  void updateInvertFormData(const ZErevor& factor);
  void reportInvertFormData() const;
  // Can only be called once the stage is done, because judging a decision or a prediction needs
  // the density that was actually reached.
  void afterTranStage(int tran_stage_id, double start_density, double end_density, double historical_density,
                      double predicted_end_density, bool use_solve_sparse_original_HFactor_logic,
                      bool use_solve_sparse_new_HFactor_logic);
  // The prediction comes back through end_density, and the return value tells whether there is
  // one, so test it before using the number.
  bool predictEndDensity(int tran_stage_id, double start_density, double& end_density) const;
  void summaryReportFactor() const;
  void summaryReport();

 private:
  double runClockTime() const;
  void fillTraceEntry(IterationTraceRecord& entry, int iteration) const;
  void initialiseOperationRecords();
  void initialiseDistributions();
  // When timer_ points here the analysis object must stay at its address, because a move would
  // leave the pointer aimed at the old object.
  HgTimer own_timer_;  // used when the engine has no timer of its own
};

// Runs one simplex clock for the scope.
struct SimplexClockScope {
  // Stopping in the destructor covers early returns and exceptions as well. No thread_id is
  // passed, so the scope always times on thread 0 and worker threads have to call the timer
  // methods themselves.
  SimplexClockScope(HgSimplexAnalysis& a, int c) : analysis(a), clock(c) { analysis.simplexTimerStart(clock); }
  ~SimplexClockScope() { analysis.simplexTimerStop(clock); }
  // A copy would stop the same clock a second time when it was destroyed.
  SimplexClockScope(const SimplexClockScope&) = delete;
  SimplexClockScope& operator=(const SimplexClockScope&) = delete;
  // Held by reference, so the analysis object must outlive the scope.
  HgSimplexAnalysis& analysis;
  int clock;
};

// The iterations a solve took in each phase, or (initialise) the counts to measure from.
void reportSimplexPhaseIterations(const HgLogOptions& log_options, int iteration_count, HgSimplexInfo& info,
                                  bool initialise = false);

}  // namespace vavo
