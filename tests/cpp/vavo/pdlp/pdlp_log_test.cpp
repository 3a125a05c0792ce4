// The first-order solvers' log lines, read back from the console: ZPDH-C's scaling report (its
// frame, one line per pass, the norms on the debug log, the warning and error of the settings it
// cannot follow) and DaVIVU's parameter block, summary block and repeated column header.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../../framework/test_support.hpp"
#include "framework/global_root.hpp"
#include "runtime/i_log_manager.hpp"
#include "vavo/lp_data/HgOptions.hpp"
#include "vavo/pdlp/logger.hpp"
#include "vavo/pdlp/zpdh_solver.hpp"
#include "vavo/solver/HgTimer.hpp"

namespace vavo_pdlp_pdlp_log_test {

namespace {

using namespace vavo::zpdh;
constexpr double kInf = std::numeric_limits<double>::infinity();
const std::string kDash50(50, '-'), kDash60(60, '-');

// SetUp builds a fresh root for each test and lowers the console level to debug; the tests then
// read the solvers' output as text through logged().
class PdlpLog : public testing::Test {
 protected:
  void SetUp() override {
    root = std::make_unique<zr::global_root>(nullptr);
    // The root is initialised before its log manager is used.
    root->init();
    // The norms of the scaling report go to the debug log and would be missing from the captured
    // text at a higher level.
    root->log_manager()->set_console_output_level(zr::logs::level_type::debug);
    options.output_flag = true;
    options.log_to_console = true;
  }
  // Returns what reaches the log while f runs; the capture has to exist before the call. An ASSERT
  // inside a lambda passed as f leaves only that lambda, and the test goes on after it.
  template <typename F>
  std::string logged(F&& f) {
    log_capture cap;
    f();
    return cap.take();
  }
  std::unique_ptr<zr::global_root> root;
  vavo::HgOptions options;
  // Loggers are given the address of this timer. They are locals of the tests, so the fixture's
  // member outlives them.
  vavo::HgTimer timer;
};

// [[2, 0], [4, 8]] column-wise, with its cost, bounds and right-hand side.
struct SmallLp {
  ZPDH_CSC csc;
  std::vector<double> cost{1, 3}, lower{0, 0}, upper{1, kInf}, rhs{3, 4};
  SmallLp() {
    csc.nRows = 2;
    csc.nCols = 2;
    csc.nnz = 3;
    // Column 0 owns entries 0 and 1 (2 in row 0, 4 in row 1), column 1 owns entry 2 (8 in row 1);
    // the last start equals nnz.
    csc.colStart = {0, 2, 3};
    csc.rowIndex = {0, 1, 1};
    csc.value = {2, 4, 8};
  }
  // Hands out pointers into this object's own vectors, so the SmallLp must outlive the call. The
  // result is the status of PDHG_Scale_Data, 0 on success.
  int scale(int level, ZPDH_SCALING& s) {
    return PDHG_Scale_Data(level, &csc, 1, &s, cost.data(), lower.data(), upper.data(), rhs.data());
  }
};

// Position of each part in text, in order; npos for the first missing one.
bool inOrder(const std::string& text, const std::vector<std::string>& parts) {
  // Each search starts where the previous match ended, so a part listed twice must occur twice:
  // that is how the opening and the closing rule of a frame are both required. Other text may
  // stand between the parts.
  size_t at = 0;
  for (const auto& p : parts) {
    at = text.find(p, at);
    if (at == std::string::npos) return false;
    at += p.size();
  }
  return true;
}

TEST_F(PdlpLog, ZpdhScalingFramesItsPassesAtEveryLogLevelButZero) {
  for (int level : {1, 2}) {
    SCOPED_TRACE(level);
    SmallLp lp;
    ZPDH_SCALING s;
    std::string out = logged([&] { ASSERT_EQ(Init_Scaling(level, &s, 2, 2, lp.cost.data(), lp.rhs.data()), 0); });
    // |(1, 3)| = 3.16, |(3, 4)| = 5, on the debug log
    EXPECT_TRUE(has(out, "{DEBUG}")) << out;
    EXPECT_TRUE(has(out, "Using cost norm =      3.16 and RHS norm =         5\n")) << out;
    out = logged([&] { ASSERT_EQ(lp.scale(level, s), 0); });
    // Nothing was switched on by hand: after Init_Scaling the Ruiz and Pock-Chambolle passes are
    // active and L2 is not.
    EXPECT_TRUE(inOrder(out, {kDash50 + "\n", "running scaling\n", "   use Ruiz scaling\n", "   use PC scaling\n",
                              kDash50 + "\n"}))
        << out;
    EXPECT_FALSE(has(out, "use L2 scaling")) << out;
    // The same scaling object goes on without another Init_Scaling, now with L2 as its only pass.
    s.ifRuizScaling = s.ifPcScaling = 0;
    s.ifL2Scaling = 1;
    out = logged([&] { ASSERT_EQ(lp.scale(level, s), 0); });
    EXPECT_TRUE(inOrder(out, {"running scaling\n", "   use L2 scaling\n", kDash50 + "\n"})) << out;
  }
  SmallLp lp;
  ZPDH_SCALING s;
  EXPECT_EQ(logged([&] {
              Init_Scaling(0, &s, 2, 2, lp.cost.data(), lp.rhs.data());
              lp.scale(0, s);
            }),
            "");
  // Level 0 silences the report but not the work: the data still count as scaled.
  EXPECT_EQ(s.ifScaled, 1);
}

TEST_F(PdlpLog, ZpdhScalingWarnsOfWhatItCannotFollow) {
  {  // Ruiz in the 2-norm: the columns are scaled by the root of their 2-norm, the rows keep factor 1
    SmallLp lp;
    ZPDH_SCALING s;
    Init_Scaling(0, &s, 2, 2, lp.cost.data(), lp.rhs.data());
    s.dRuizNorm = 2.0;
    s.nRuizIter = 1;
    s.ifPcScaling = 0;
    // The warning appears even at log level 0, which prints no frame.
    const std::string out = logged([&] { lp.scale(0, s); });
    EXPECT_TRUE(has(out, "{WARNG}")) << out;
    EXPECT_TRUE(has(out, "Currently only support infinity norm for Ruiz scaling\n")) << out;
    EXPECT_EQ(s.rowScale, (std::vector<double>{1, 1}));
    // Column 0 is (2, 4): its 2-norm is the root of 20, 4.47, and the factor the root of that,
    // 2.11. Column 1 holds only 8, so its factor is the root of 8, 2.83.
    EXPECT_DOUBLE_EQ(s.colScale[0], std::sqrt(std::sqrt(2.0 * 2 + 4 * 4)));
    EXPECT_DOUBLE_EQ(s.colScale[1], std::sqrt(8.0));
    EXPECT_EQ(s.ifScaled, 1);
  }
  {  // a Pock-Chambolle exponent outside [0, 2]: the error, and the pass goes on with it
    SmallLp lp;
    ZPDH_SCALING s;
    Init_Scaling(0, &s, 2, 2, lp.cost.data(), lp.rhs.data());
    // With Ruiz off the factors below come from the Pock-Chambolle pass alone.
    s.ifRuizScaling = 0;
    s.dPcAlpha = 3.0;
    const std::string out = logged([&] { lp.scale(0, s); });
    EXPECT_TRUE(has(out, "{ERROR}")) << out;
    EXPECT_TRUE(has(out, "alpha should be in [0, 2]\n")) << out;
    // Columns use the exponent alpha = 3: the cube root of 8 + 64 = 72 is 4.16, and its root 2.04
    // is the factor.
    EXPECT_DOUBLE_EQ(s.colScale[0], std::sqrt(std::cbrt(2.0 * 2 * 2 + 4 * 4 * 4)));
    // Rows use 2 - alpha = -1: row 1 is (4, 8), 1/4 + 1/8 = 0.375, the reciprocal is 2.67 and its
    // root 1.63.
    EXPECT_DOUBLE_EQ(s.rowScale[1], std::sqrt(1.0 / (1.0 / 4 + 1.0 / 8)));
  }
  // One value inside the range and its upper end, which still belongs to it.
  for (double alpha : {0.5, 2.0}) {
    SmallLp lp;
    ZPDH_SCALING s;
    Init_Scaling(0, &s, 2, 2, lp.cost.data(), lp.rhs.data());
    s.dPcAlpha = alpha;
    EXPECT_FALSE(has(logged([&] { lp.scale(0, s); }), "alpha should be")) << alpha;
  }
}

// One line of the scaling text for each choice of Ruiz, Pock-Chambolle and L2.
TEST_F(PdlpLog, DaVivuParameterBlock) {
  const struct {
    bool ruiz, pc, l2;
    const char* text;
  } cases[] = {{true, true, true, "Combined (Ruiz + PC + L2)"}, {true, true, false, "Ruiz + Pock-Chambolle"},
               {true, false, true, "Ruiz + L2-Norm"},           {true, false, false, "Ruiz"},
               {false, true, true, "Pock-Chambolle + L2-Norm"}, {false, true, false, "Pock-Chambolle"},
               {false, false, true, "L2-Norm"},                 {false, false, false, "None"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    vavo::Logger logger;
    logger.initialise(1, options.log_options, &timer);
    vavo::PrimalDualParams p;
    p.max_iterations = 77;
    p.tolerance = 2.5e-6;
    p.use_ruiz_scaling = c.ruiz;
    p.use_pc_scaling = c.pc;
    p.use_l2_scaling = c.l2;
    p.ruiz_iterations = 12;
    p.pc_alpha = 1.5;
    p.restart_strategy = vavo::RestartStrategy::ADAPTIVE_RESTART;
    p.step_size_strategy = vavo::StepSizeStrategy::PID;
    const std::string out = logged([&] { logger.printParams(p); });
    std::vector<std::string> lines = {"\nSolver Parameters:\n", "  - Max Iterations: 77\n", "  - Tolerance: 2.5e-06\n",
                                      "  - Restart Strategy: Adaptive\n",
                                      std::string("  - Scaling Method: ") + c.text + "\n"};
    // The details of a pass stand between the scaling method and the step size, so they are
    // inserted here, before the later lines are appended.
    if (c.ruiz) lines.push_back("   * Ruiz iterations: 12\n");
    if (c.pc) lines.push_back("   * PC alpha: 1.5\n");
    lines.push_back("  - Step Size Strategy: PID\n");
    // The bracket closes the prefix of the log line. With it in front and the line break behind,
    // only a rule of exactly 60 dashes matches.
    lines.push_back("] " + kDash60 + "\n");
    EXPECT_TRUE(inOrder(out, lines)) << out;
    // inOrder cannot notice a surplus line; these two checks make sure that a pass that is off
    // leaves no details behind.
    EXPECT_EQ(has(out, "Ruiz iterations"), c.ruiz) << out;
    EXPECT_EQ(has(out, "PC alpha"), c.pc) << out;
  }
  vavo::Logger quiet;  // developer level 0: no block
  quiet.initialise(0, options.log_options, &timer);
  EXPECT_EQ(logged([&] { quiet.printParams(vavo::PrimalDualParams()); }), "");
}

TEST_F(PdlpLog, DaVivuSummaryBlockFromTheDetailedLevelOn) {
  // The four measures differ from each other, so a value printed under the wrong label would fail.
  vavo::SolverResults r;
  r.termination_status = vavo::TerminationStatus::OPTIMAL;
  r.primal_objective = -70;
  r.duality_gap = 1.25e-7;
  r.primal_feasibility = 3e-9;
  r.dual_feasibility = 4.5e-8;
  // A status outside the table of texts (the undecided end of a run whose checks stopped improving)
  // prints "UNKNOWN".
  const std::pair<vavo::TerminationStatus, std::string> statuses[] = {
      {vavo::TerminationStatus::OPTIMAL, "Optimal"}, {vavo::TerminationStatus::NO_PROGRESS, "UNKNOWN"}};
  for (int dev : {1, 3})
    for (const auto& [status, text] : statuses) {
      SCOPED_TRACE(std::to_string(dev) + " " + text);
      r.termination_status = status;
      vavo::Logger logger;
      logger.initialise(dev, options.log_options, &timer);
      const std::string out = logged([&] { logger.printSummary(r, 120, 1.5); });
      EXPECT_TRUE(inOrder(out, {"\n-------------------- Solver Summary --------------------\n",
                                "  - Termination Status: " + text + "\n", "  - Total Iterations: 120\n",
                                "  - Total Time: 1.500 seconds\n", "  - Final Primal Objective: -7.000000e+01\n",
                                "  - Final Duality Gap: 1.250000e-07\n", "  - Final Primal Feasibility: 3.000000e-09\n",
                                "  - Final Dual Feasibility: 4.500000e-08\n", "] " + kDash60 + "\n"}))
          << out;
    }
  vavo::Logger quiet;
  quiet.initialise(0, options.log_options, &timer);
  EXPECT_EQ(logged([&] { quiet.printSummary(r, 120, 1.5); }), "");
}

// The column header comes before the first line and again once 50 lines have followed it.
TEST_F(PdlpLog, DaVivuRepeatsTheColumnHeaderAfterFiftyLines) {
  const std::string header = "     Iter       primal obj         dual obj       pinf       dinf       gap     pr wt    time";
  // This pair pins the boundary: 51 lines still get by with one header, the 52nd brings the
  // second.
  for (int lines : {51, 52}) {
    vavo::Logger logger;
    logger.initialise(1, options.log_options, &timer);
    const std::string out = logged([&] {
      // The iteration number grows by 40 per line, so a header tied to iterations instead of
      // printed lines would appear at another place.
      for (int k = 0; k < lines; ++k) logger.printIterationStats(40 * k, vavo::SolverResults(), 1.0, false);
    });
    EXPECT_EQ(count_of(out, header), lines == 51 ? 1 : 2) << lines;
    // Each line holds six numbers that end in e+00 and the header holds none, so this count shows
    // that no line is lost where the header is repeated.
    EXPECT_EQ(count_of(out, "e+00"), 6 * lines) << lines;
  }
}

}  // namespace

}  // namespace vavo_pdlp_pdlp_log_test
