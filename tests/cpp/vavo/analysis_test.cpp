// The simplex analysis record, clocks, logs and summary checked against what a run did, and the
// engine's consistency checks on sound states and on planted faults.
#include <algorithm>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../framework/test_support.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "vavo/solver/HgTaskExecutor.hpp"
#include "vavo_test_util.hpp"

namespace vavo_analysis_test {

namespace {

using vavo::HgSimplexAnalysis;
using vavo::SimplexDataK;

class VavoAnalysis : public testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<zr::global_root>(nullptr);
    root->init();
    root->log_manager()->set_console_output_level(zr::logs::level_type::debug);
  }
  std::unique_ptr<zr::global_root> root;
};

// Lines of the captured output whose message starts with `start`: a log line after its prefix, a
// developer report line (printed without one) as it stands.
std::vector<std::string> messages(const std::string& log, const std::string& start) {
  std::vector<std::string> out;
  std::istringstream in(log);
  std::string line;
  const std::string tag = "[vavo] ";
  while (std::getline(in, line)) {
    const size_t at = line.find(tag);
    const std::string text = at == std::string::npos ? line : line.substr(at + tag.size());
    if (text.compare(0, start.size(), start) == 0) out.push_back(text);
  }
  return out;
}

std::string linesWith(const std::string& log, const std::string& part) {
  std::string out;
  std::istringstream in(log);
  std::string line;
  while (std::getline(in, line))
    if (has(line, part)) out += line + "\n";
  return out;
}

int sumOfFirstInt(const std::vector<std::string>& lines, const std::regex& pattern) {
  int sum = 0;
  std::smatch m;
  for (const std::string& l : lines)
    if (std::regex_search(l, m, pattern)) sum += std::stoi(m[1]);
  return sum;
}

struct AnalysedRun {
  vavo_test::lp_run run;
  std::string log;
};

void solveAnalysed(const std::string& rel, int strategy, int analysis_level, int log_dev_level, AnalysedRun& out) {
  auto storage = vavo_test::load_shared(rel);
  ASSERT_TRUE(storage);
  vavo::HgLp lp;
  ASSERT_TRUE(vavo_test::to_hglp(*storage, lp));
  out.run.options.output_flag = true;
  out.run.options.log_to_console = true;
  out.run.options.log_dev_level = log_dev_level;
  out.run.options.analysis_level = analysis_level;
  out.run.options.simplex_strategy = strategy;
  log_capture cap;
  out.run.solve(lp);
  out.log = cap.take();
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer(rel, expected));
  ASSERT_EQ(out.run.model_status, vavo::HgModelStatus::kOptimal);
  EXPECT_NEAR(out.run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
}

// Every kind of analysis on: the summary, the logs and the clocks agree with the run.
TEST_F(VavoAnalysis, RecordsLogsAndClocksAgreeWithTheRun) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc205.mps.gz", "lp/israel.mps.gz"}) {
    for (int strategy : {1, 4}) {
      SCOPED_TRACE(std::string(rel) + " strategy " + std::to_string(strategy));
      AnalysedRun r;
      solveAnalysed(rel, strategy, 2 | 4 | 8 | 16 | 32, 3, r);
      if (HasFatalFailure()) return;
      const SimplexDataK& ekk = r.run.ekk;
      const HgSimplexAnalysis& a = ekk.analysis_;
      const int iterations = r.run.info.simplex_iteration_count;
      ASSERT_GT(iterations, 0);
      // Iteration counts: summaries and phase summaries add up to the solver's count.
      EXPECT_EQ(sumOfFirstInt(messages(r.log, "Analysis of "), std::regex("^Analysis of (\\d+) iterations")),
                iterations);
      EXPECT_EQ(sumOfFirstInt(messages(r.log, "Simplex iterations    = {"), std::regex("Total = (\\d+)")), iterations);
      EXPECT_TRUE(messages(r.log, "Iteration total error").empty());
      // One iteration line per iteration, numbered 1..N, each after a header.
      const char* phase_word = strategy == 4 ? "Prim_Phase" : "Dual_Phase";
      std::vector<int> numbered;
      std::regex iteration_line(std::string("^") + phase_word + "\\d +(\\d+) ");
      std::smatch m;
      const std::vector<std::string> lines = messages(r.log, phase_word);
      for (const std::string& l : lines)
        if (std::regex_search(l, m, iteration_line)) numbered.push_back(std::stoi(m[1]));
      std::vector<int> iteration_numbers;
      for (int k = 1; k <= iterations; k++) iteration_numbers.push_back(k);
      // Invert lines repeat the count of the iteration before them: keep the distinct increasing run.
      std::vector<int> distinct;
      for (int k : numbered)
        if (distinct.empty() || k > distinct.back()) distinct.push_back(k);
      distinct.erase(std::remove(distinct.begin(), distinct.end(), 0), distinct.end());
      EXPECT_EQ(distinct, iteration_numbers);
      EXPECT_FALSE(messages(r.log, "             iteration |          objective").empty() &&
                   messages(r.log, "  iteration |").empty());
      // Invert log: one line per rebuild, and the rebuild clock counts the rebuilds.
      const int rebuild_lines = static_cast<int>(lines.size()) - iterations;
      EXPECT_EQ(rebuild_lines, a.simplexTimerNumCall(vavo::ReportRebuildClock));
      // Factor records: the invert form record and the INVERT clock count every factorization.
      EXPECT_EQ(a.num_invert, ekk.simplex_stats_.num_invert);
      const vavo::HgTimerClock& fc = a.factor_clocks_by_thread[0];
      const vavo::HgTimer& t = *fc.timer_pointer_;
      EXPECT_EQ(t.call_counts[fc.clock_[vavo::FactorInvert]], ekk.simplex_stats_.num_invert);
      EXPECT_EQ(messages(r.log, "grep_kernel,").size(), 1u);
      EXPECT_FALSE(messages(r.log, "FactorLevel0-time  TOTAL").empty());
      EXPECT_FALSE(messages(r.log, "SimplexInner-time  SUM").empty());
      EXPECT_EQ(messages(r.log, "grepFlipShift,").size(), messages(r.log, "Analysis of ").size());
      // Clocks are non-negative and a clock never holds more than the one it runs inside.
      for (int c = 0; c < vavo::SimplexNumClock; c++) {
        EXPECT_GE(a.simplexTimerRead(c), 0.0) << c;
        EXPECT_FALSE(a.simplexTimerRunning(c)) << c;
      }
      const double total = a.simplexTimerRead(vavo::SimplexTotalClock);
      const int phase1 = strategy == 4 ? vavo::SimplexPrimalPhase1Clock : vavo::SimplexDualPhase1Clock;
      const int phase2 = strategy == 4 ? vavo::SimplexPrimalPhase2Clock : vavo::SimplexDualPhase2Clock;
      const double phases = a.simplexTimerRead(phase1) + a.simplexTimerRead(phase2);
      EXPECT_LE(phases, total);
      EXPECT_LE(a.simplexTimerRead(vavo::IterateClock), phases);
      EXPECT_GE(a.simplexTimerNumCall(vavo::IterateClock), iterations);
      EXPECT_LE(a.simplexTimerRead(vavo::BtranClock) + a.simplexTimerRead(vavo::FtranIterateClock),
                a.simplexTimerRead(vavo::IterateClock));
      const int rebuild = strategy == 4 ? vavo::PrimalRebuildClock : vavo::DualRebuildClock;
      // Every rebuild reports; so do the clean-ups of perturbations and a primal clean-up, outside
      // the rebuild clock, so only the counts compare.
      EXPECT_GE(a.simplexTimerNumCall(vavo::ReportRebuildClock), a.simplexTimerNumCall(rebuild));
      auto fread = [&](int p) { return t.read(fc.clock_[p]); };
      EXPECT_LE(fread(vavo::FactorInvertKernel) + fread(vavo::FactorInvertDeficient) + fread(vavo::FactorInvertFinish),
                fread(vavo::FactorInvert));
      EXPECT_LE(fread(vavo::FactorFtranLower) + fread(vavo::FactorFtranUpper), fread(vavo::FactorFtran));
      EXPECT_LE(fread(vavo::FactorBtranLower) + fread(vavo::FactorBtranUpper), fread(vavo::FactorBtran));
      EXPECT_GT(t.call_counts[fc.clock_[vavo::FactorFtran]], 0);
      // Each triangular stage runs either its sparse sweep or its hyper-sparse solve.
      auto calls = [&](int p) { return t.call_counts[fc.clock_[p]]; };
      EXPECT_EQ(calls(vavo::FactorFtranLowerSps) + calls(vavo::FactorFtranLowerHyper), calls(vavo::FactorFtranLower));
      int upper = 0;
      for (int p = vavo::FactorFtranUpperSps0; p <= vavo::FactorFtranUpperHyper5; p++) upper += calls(p);
      EXPECT_EQ(upper, calls(vavo::FactorFtranUpper));
      EXPECT_EQ(calls(vavo::FactorBtranUpperSps) + calls(vavo::FactorBtranUpperHyper), calls(vavo::FactorBtranUpper));
      EXPECT_EQ(calls(vavo::FactorBtranLowerSps) + calls(vavo::FactorBtranLowerHyper), calls(vavo::FactorBtranLower));
      EXPECT_GT(calls(vavo::FactorFtranLowerHyper) + calls(vavo::FactorBtranLowerHyper), 0);
      // The engine's computations run under their own clocks.
      for (int c : {vavo::ComputeDualClock, vavo::ComputePrimalClock, vavo::ComputeDuIfsClock, vavo::ComputePrIfsClock,
                    vavo::ComputePrObjClock, vavo::UpdatePivotsClock, vavo::PriceFullClock})
        EXPECT_GT(a.simplexTimerNumCall(c), 0) << c;
      EXPECT_LE(a.simplexTimerNumCall(vavo::UpdatePivotsClock), iterations);  // bound flips change no basis
      // The operation records saw the iteration's FTRAN and BTRAN.
      EXPECT_GE(a.operation_record[vavo::kSimplexOperationTypeFtran].num_call, iterations);
      EXPECT_GT(a.operation_record[vavo::kSimplexOperationTypeBtranEp].num_call, 0);
      // Every full PRICE is recorded.
      EXPECT_EQ(a.operation_record[vavo::kSimplexOperationTypePriceFull].num_call,
                a.simplexTimerNumCall(vavo::PriceFullClock));
    }
  }
}

// The multiple-iteration dual records its major iterations; the summary still counts every iteration.
TEST_F(VavoAnalysis, MultipleIterationSummary) {
  vavo::HgTaskExecutor::shutdown(true);  // the run starts an executor of its own thread count
  AnalysedRun r;
  r.run.options.threads = 2;
  solveAnalysed("lp/adlittle.mps.gz", 3, 2, 1, r);
  vavo::HgTaskExecutor::shutdown(true);
  if (HasFatalFailure()) return;
  const HgSimplexAnalysis& a = r.run.ekk.analysis_;
  EXPECT_GT(a.sum_multi_chosen, 0);
  EXPECT_LE(a.sum_multi_finished, a.sum_multi_chosen);
  EXPECT_EQ(sumOfFirstInt(messages(r.log, "Analysis of "), std::regex("^Analysis of (\\d+) iterations")),
            r.run.info.simplex_iteration_count);
  EXPECT_FALSE(messages(r.log, "PAMI summary").empty()) << r.log;
}

// With the default analysis level nothing is timed or recorded, and no clock is defined.
TEST_F(VavoAnalysis, DefaultLevelSwitchesEverythingOff) {
  AnalysedRun r;
  solveAnalysed("lp/sc50b.mps.gz", 1, 128, 0, r);
  if (HasFatalFailure()) return;
  HgSimplexAnalysis& a = r.run.ekk.analysis_;
  EXPECT_FALSE(a.analyse_simplex_summary_data || a.analyse_simplex_runtime_data || a.analyse_simplex_time ||
               a.analyse_factor_data || a.analyse_factor_time);
  EXPECT_EQ(a.simplexTimerRead(vavo::SimplexTotalClock), -1.0);
  EXPECT_EQ(a.simplexTimerNumCall(vavo::IterateClock), -1);
  EXPECT_FALSE(a.simplexTimerRunning(vavo::SimplexTotalClock));
  EXPECT_EQ(a.getThreadFactorTimerClockPointer(), nullptr);
  EXPECT_EQ(r.run.timer.clock_count, vavo::HgTimer().clock_count);
  EXPECT_TRUE(messages(r.log, "Analysis of ").empty());
  // The user log: a header, then the final line forced at the end of the solve.
  EXPECT_FALSE(messages(r.log, "  iteration |          objective").empty());
}

TEST(VavoAnalysisUnits, DensityColumns) {
  const struct {
    double density;
    int k;
    const char* text;
  } cases[] = {{0, 99, "   99"},   {1, 0, "    0"},     {0.5, 0, "    0"},     {0.1, 1, "    1"},
               {0.01, 3, "    3"}, {0.001, 5, "    5"}, {1e-60, 119, "  119"}, {1e50, -100, "     "}};
  for (const auto& c : cases) {
    if (c.density > 0) {
      EXPECT_EQ(vavo::intLog10(c.density), c.k) << c.density;
    }
    EXPECT_EQ(vavo::oneDensityText(c.density), c.text) << c.density;
  }
}

TEST_F(VavoAnalysis, PhaseSummary) {
  vavo::HgOptions options;
  options.output_flag = true;
  options.log_to_console = true;
  vavo::HgSimplexInfo info;
  vavo::reportSimplexPhaseIterations(options.log_options, 5, info, true);
  info.dual_phase2_iteration_count = 12;
  log_capture cap;
  vavo::reportSimplexPhaseIterations(options.log_options, 17, info);
  info.primal_phase1_iteration_count = 2;  // counts that do not add up are reported
  vavo::reportSimplexPhaseIterations(options.log_options, 17, info);
  vavo::reportSimplexPhaseIterations(options.log_options, 5, info, true);
  vavo::reportSimplexPhaseIterations(options.log_options, 5, info);
  const std::string log = cap.take();
  EXPECT_TRUE(has(log, "Simplex iterations    = {Dual Phase2 = 12; }, Total = 12")) << log;
  EXPECT_TRUE(has(log, "Iteration total error 0 + 12 + 2 + 0 = 14 != 12")) << log;
  EXPECT_TRUE(has(log, "Simplex iterations    = {}, Total = 0")) << log;
}

TEST_F(VavoAnalysis, ClockReportTolerance) {
  vavo::HgTimer timer;
  const int a = timer.clock_def("alpha"), b = timer.clock_def("beta"), never = timer.clock_def("never");
  timer.start(timer.run_clock);
  // Shares of 70% and 30%, written as accumulated times.
  timer.total_times[a] = 0.7;
  timer.call_counts[a] = 7;
  timer.total_times[b] = 0.3;
  timer.call_counts[b] = 3;
  struct Case {
    std::vector<int> ids;
    double tolerance;
    bool reported;
    bool beta_line;
  } cases[] = {{{a, b}, 0, true, true}, {{a, b}, 50, true, false}, {{a, b}, 80, false, false},
               {{never}, 0, false, false}, {{}, 0, false, false}};
  for (const Case& c : cases) {
    log_capture cap;
    EXPECT_EQ(timer.reportOnTolerance("Stamp", c.ids, 2.0, c.tolerance), c.reported) << c.tolerance;
    const std::string log = cap.take();
    EXPECT_EQ(has(log, "Stamp-time  beta"), c.beta_line) << log;
    // A developer report is printed as it stands, not as a log message.
    EXPECT_FALSE(has(log, "] Stamp-time")) << log;
    if (c.reported) {
      EXPECT_TRUE(has(log, "Stamp-time  Operation                       :    Time     ( Total;  Ideal;  Local)")) << log;
      EXPECT_TRUE(has(log, "Stamp-time  SUM                             :  1.0000e+00")) << log;
      EXPECT_TRUE(has(log, "; 100.0%)")) << log;
    }
  }
  timer.report_flag = false;
  EXPECT_FALSE(timer.reportOnTolerance("Stamp", {a, b}, 0, 0));
}

TEST(VavoAnalysisUnits, OperationRecordsAndTrace) {
  vavo::HgLp lp;
  lp.num_row_ = 100;
  lp.num_col_ = 50;
  vavo::HgOptions options;
  options.analysis_level = 2;
  HgSimplexAnalysis a;
  a.setup("test", lp, options, 0);
  auto& btran = a.operation_record[vavo::kSimplexOperationTypeBtranFull];
  a.operationRecordBefore(vavo::kSimplexOperationTypeBtranFull, 3, 0.1);
  EXPECT_EQ(btran.num_hyper_sparse_operation, 1);
  a.operationRecordBefore(vavo::kSimplexOperationTypeBtranFull, 3, 0.2);
  EXPECT_EQ(btran.num_hyper_sparse_operation, 1);
  EXPECT_EQ(btran.num_call, 2);
  a.operationRecordAfter(vavo::kSimplexOperationTypeBtranFull, 10);  // density 0.1: hyper-sparse result
  a.operationRecordAfter(vavo::kSimplexOperationTypeBtranFull, 50);
  EXPECT_EQ(btran.num_hyper_sparse_result, 1);
  EXPECT_NEAR(btran.sum_log10_result_density, std::log10(0.1) + std::log10(0.5), 1e-12);
  // The trace keeps at most 20 entries: every 21st trace point halves it and doubles the interval.
  for (int k = 1; k <= 21; k++) {
    a.simplex_iteration_count = k;
    a.iterationRecord();
  }
  EXPECT_EQ(a.num_iteration_trace_record, 10);
  EXPECT_EQ(a.AnIterTraceIterDl, 2);
  EXPECT_EQ(a.iteration_trace[10].iteration, 20);
  EXPECT_EQ(a.num_iteration_by_edge_weight_mode[2], 21);
  // Invert reasons: reason 4 counts in the total but has no line of its own.
  a.rebuild_reason = 4;
  a.iterationRecord();
  a.rebuild_reason = 1;
  a.iterationRecord();
  EXPECT_EQ(a.num_invert_by_reason[4], 1);
  EXPECT_EQ(a.num_invert_by_reason[1], 1);
}

TEST_F(VavoAnalysis, SummaryReportSections) {
  vavo::HgLp lp;
  lp.num_row_ = 10;
  lp.num_col_ = 10;
  lp.model_name_ = "m";
  vavo::HgOptions options;
  options.analysis_level = 2;
  HgSimplexAnalysis a;
  a.setup("n", lp, options, 0);
  {
    log_capture cap;
    a.summaryReport();  // no iterations since setup: nothing
    EXPECT_TRUE(messages(cap.take(), "").empty());
  }
  a.simplex_iteration_count = 8;
  a.rebuild_reason = 4;
  a.iterationRecord();
  log_capture cap;
  a.summaryReport();
  const std::string log = cap.take();
  EXPECT_FALSE(messages(log, "Analysis of 8 iterations (1 to 8)").empty()) << log;
  EXPECT_FALSE(messages(log, "DSE for            8 (100%) iterations").empty()) << log;
  EXPECT_FALSE(messages(log, "Invert    performed 1 times: average frequency = 8").empty()) << log;
  EXPECT_TRUE(messages(log, "Quad/heap CHUZC summary").empty());
  EXPECT_FALSE(messages(log, "grepQuadHeapChuzc,m,n, 0, ,0,0, 0, ,0,0").empty()) << log;
  EXPECT_FALSE(messages(log, "grepFlipShift,m,n,0,0,inf,0,0,0,0,0,0").empty()) << log;
  EXPECT_FALSE(messages(log, "FTRAN      performed 0 times").empty()) << log;
  log_capture kernel;
  a.reportInvertFormData();
  EXPECT_FALSE(messages(kernel.take(), "grep_kernel,m,n,0,0,0,,0,0,,,,1,1,1").empty());
}

// ----------------------------------------------------------------------------------------------
// Consistency checks

// Puts the engine's basis back when a planted fault goes out of scope.
struct BasisRestore {
  explicit BasisRestore(SimplexDataK& e) : ekk(e), basis(e.basis_) {}
  ~BasisRestore() { ekk.basis_ = basis; }
  SimplexDataK& ekk;
  vavo::SimplexBasis basis;
};

struct SolvedEngine {
  vavo_test::lp_run run;
  vavo::HgLp lp;
};

void solveForChecks(const std::string& rel, int strategy, int debug_level, SolvedEngine& s) {
  auto storage = vavo_test::load_shared(rel);
  ASSERT_TRUE(storage);
  ASSERT_TRUE(vavo_test::to_hglp(*storage, s.lp));
  s.run.options.simplex_strategy = strategy;
  s.run.options.debug_level = debug_level;
  s.run.options.output_flag = true;
  s.run.options.log_to_console = true;
  s.run.options.log_dev_level = 1;
  s.run.solve(s.lp);
  double expected = 0;
  ASSERT_TRUE(vavo_test::known_answer(rel, expected));
  ASSERT_EQ(s.run.model_status, vavo::HgModelStatus::kOptimal);
  EXPECT_NEAR(s.run.info.objective_function_value, expected, 1e-6 * std::max(1.0, std::fabs(expected)));
}

// Solves with every check switched on: the checks pass on the engine's own states.
TEST_F(VavoAnalysis, ChecksPassDuringSoundSolves) {
  for (const char* rel : {"lp/adlittle.mps.gz", "lp/sc205.mps.gz", "lp/boeing1.mps.gz"}) {
    for (int strategy : {1, 4}) {
      SCOPED_TRACE(std::string(rel) + " strategy " + std::to_string(strategy));
      SolvedEngine s;
      log_capture cap;
      solveForChecks(rel, strategy, 3, s);
      const std::string log = cap.take();
      if (HasFatalFailure()) {
        ADD_FAILURE() << log.substr(log.size() > 4000 ? log.size() - 4000 : 0);
        return;
      }
      for (const char* fault : {"Not OK to solve", "is already basic", "is not basic", "nonbasicMove errors",
                                "has primal error", "has move error", "Should have", "should be",
                                "Excessive", "Supposed to be"})
        EXPECT_FALSE(has(log, fault)) << linesWith(log, fault);
    }
  }
}

TEST_F(VavoAnalysis, ChecksCatchPlantedFaults) {
  SolvedEngine s;
  solveForChecks("lp/sc50b.mps.gz", 1, 0, s);
  if (HasFatalFailure()) return;
  SimplexDataK& ekk = s.run.ekk;
  vavo::HgOptions& o = s.run.options;
  // Level 0: the gated checks do not run.
  EXPECT_EQ(ekk.debugBasisConsistent(), vavo::HgDebugStatus::kNotChecked);
  EXPECT_EQ(ekk.debugOkForSolve(vavo::SimplexAlgorithm::kDual, 2), vavo::HgDebugStatus::kNotChecked);
  EXPECT_EQ(ekk.debugUpdatedDual(1, -1), vavo::HgDebugStatus::kNotChecked);
  o.debug_level = 1;
  EXPECT_EQ(ekk.debugNonbasicMove(), vavo::HgDebugStatus::kNotChecked);
  o.debug_level = 3;
  // The engine keeps the solved LP's basis, work arrays and factor; it hands the LP back, so the
  // checks get it again.
  ekk.lp_ = s.lp;
  ekk.setNlaPointersForLpAndScale(s.lp);
  EXPECT_EQ(ekk.debugBasisConsistent(), vavo::HgDebugStatus::kOk);
  EXPECT_EQ(ekk.debugNonbasicMove(), vavo::HgDebugStatus::kOk);
  {
    // The free form on a given LP and basis: one basic variable made nonbasic.
    vavo::SimplexBasis basis = ekk.basis_;
    EXPECT_EQ(vavo::debugNonbasicFlagConsistent(o, s.lp, basis), vavo::HgDebugStatus::kOk);
    basis.nonbasicFlag_[basis.basicIndex_[0]] = 1;
    log_capture cap;
    EXPECT_EQ(vavo::debugNonbasicFlagConsistent(o, s.lp, basis), vavo::HgDebugStatus::kLogicalError);
    EXPECT_TRUE(has(cap.take(), "nonbasicFlag has " + std::to_string(s.lp.num_row_ - 1) + ", not "));
    // A vector of the wrong size with the wrong basic count: both faults are reported.
    basis.nonbasicFlag_.push_back(1);
    log_capture both;
    EXPECT_EQ(vavo::debugNonbasicFlagConsistent(o, s.lp, basis), vavo::HgDebugStatus::kLogicalError);
    const std::string log = both.take();
    EXPECT_TRUE(has(log, "nonbasicFlag size error")) << log;
    EXPECT_TRUE(has(log, "nonbasicFlag has " + std::to_string(s.lp.num_row_ - 1) + ", not ")) << log;
  }
  EXPECT_LE(static_cast<int>(ekk.debugNlaCheckInvert("sound", 3)), static_cast<int>(vavo::HgDebugStatus::kWarning));
  const int nr = ekk.lp_.num_row_, nc = ekk.lp_.num_col_;
  // A variable basic in two rows.
  {
    BasisRestore saved(ekk);
    const int v = ekk.basis_.basicIndex_[0];
    int nonbasic = -1;
    for (int j = 0; j < nc + nr && nonbasic < 0; j++)
      if (ekk.basis_.nonbasicFlag_[j]) nonbasic = j;
    ekk.basis_.basicIndex_[1] = v;
    ekk.basis_.nonbasicFlag_[nonbasic] = 0;
    ekk.basis_.nonbasicFlag_[ekk.basis_.basicIndex_[1]] = 0;
    log_capture cap;
    EXPECT_EQ(ekk.debugBasisConsistent(), vavo::HgDebugStatus::kLogicalError);
    EXPECT_TRUE(has(cap.take(), "Entry basicIndex_[1] = " + std::to_string(v) + " is already basic"));
  }
  // A nonbasic variable with the wrong move or value.
  {
    BasisRestore saved(ekk);
    int boxed = -1;
    for (int j = 0; j < nc + nr && boxed < 0; j++)
      if (ekk.basis_.nonbasicFlag_[j] && ekk.basis_.nonbasicMove_[j] != 0) boxed = j;
    ASSERT_GE(boxed, 0);
    ekk.basis_.nonbasicMove_[boxed] = static_cast<int8_t>(-ekk.basis_.nonbasicMove_[boxed]);
    log_capture cap;
    EXPECT_EQ(ekk.debugSimplex("planted", vavo::SimplexAlgorithm::kDual, 2), vavo::HgDebugStatus::kLogicalError);
    EXPECT_TRUE(has(cap.take(), "has move error"));
  }
  // A corrupted factor: the accuracy check grades it an error.
  {
    vavo::ZErevor saved = ekk.simplex_nla_.factor_;
    for (double& p : ekk.simplex_nla_.factor_.u_pivot_value) p *= 1.5;
    log_capture cap;
    EXPECT_EQ(ekk.debugNlaCheckInvert("planted", 2), vavo::HgDebugStatus::kError);
    EXPECT_TRUE(has(cap.take(), "CheckINVERT:   Excessive"));
    ekk.simplex_nla_.factor_ = saved;
  }
  {
    log_capture cap;
    ekk.debugReportInitialBasis();
    const std::string log = cap.take();
    EXPECT_TRUE(has(log, "For " + std::to_string(nc) + " columns and " + std::to_string(nr) + " rows")) << log;
    EXPECT_TRUE(has(log, "|  " + std::string(7 - std::to_string(nr).size(), ' ') + std::to_string(nr) + "\n")) << log;
  }
  // Edge weights recomputed in full match the stored ones after an exact recomputation and not
  // after a planted error.
  ekk.computeDualSteepestEdgeWeights();
  ekk.debug_max_relative_dse_weight_error_ = 0;
  EXPECT_EQ(ekk.debugDualSteepestEdgeWeights(3), vavo::HgDebugStatus::kOk);
  for (double& w : ekk.dual_edge_weight_) w *= 2;
  EXPECT_EQ(ekk.debugDualSteepestEdgeWeights(3), vavo::HgDebugStatus::kLargeError);
}

TEST_F(VavoAnalysis, SmallCheckTables) {
  vavo::HgOptions o;
  o.debug_level = 1;
  SimplexDataK ekk;
  ekk.setPointers(&o, nullptr, nullptr);
  const struct {
    double updated, computed;
    vavo::HgDebugStatus status;
  } duals[] = {{1, 1 + 1e-13, vavo::HgDebugStatus::kOk},
               {1, -1, vavo::HgDebugStatus::kLargeError},
               {1, 1 + 1e-9, vavo::HgDebugStatus::kSmallError},
               {1, 1.01, vavo::HgDebugStatus::kLargeError}};
  for (const auto& c : duals) EXPECT_EQ(ekk.debugUpdatedDual(c.updated, c.computed), c.status) << c.computed;
  const struct {
    vavo::HgModelStatus status;
    bool costs_shifted, bounds_perturbed, ok;
  } shifts[] = {{vavo::HgModelStatus::kOptimal, false, true, false},
                {vavo::HgModelStatus::kInfeasible, true, false, true},
                {vavo::HgModelStatus::kUnboundedOrInfeasible, true, false, false},
                {vavo::HgModelStatus::kOptimal, false, false, true}};
  for (const auto& c : shifts) {
    ekk.model_status_ = c.status;
    ekk.info_.costs_shifted = c.costs_shifted;
    ekk.info_.bounds_perturbed = c.bounds_perturbed;
    EXPECT_EQ(ekk.debugNoShiftsOrPerturbations(), c.ok);
  }
  // The timing hook adds the simplex-time bit for one solve and puts the level back after it.
  for (int level : {0, 8, 130}) {
    o.analysis_level = level;
    ekk.timeReporting(-1);
    ekk.timeReporting(0);
    EXPECT_EQ(o.analysis_level, level | 8) << level;
    ekk.timeReporting(1);
    EXPECT_EQ(o.analysis_level, level);
    EXPECT_EQ(ekk.analysis_.analyse_simplex_time, (level & 8) != 0);
  }
  // The debug hook raises output, levels and run-time data, and restores all of them.
  o.output_flag = false;
  o.log_dev_level = 0;
  o.debug_level = 1;
  o.analysis_level = 128;
  ekk.debugReporting(-1);
  ekk.debugReporting(0, 3);
  EXPECT_TRUE(o.output_flag && o.log_dev_level == 3 && o.debug_level == 2 && o.analysis_level == 4);
  EXPECT_TRUE(ekk.analysis_.analyse_simplex_runtime_data);
  ekk.debugReporting(1);
  EXPECT_TRUE(!o.output_flag && o.log_dev_level == 0 && o.debug_level == 1 && o.analysis_level == 128);
  EXPECT_FALSE(ekk.analysis_.analyse_simplex_runtime_data);
}

}  // namespace

}  // namespace vavo_analysis_test
