// The iteration table of the simplex: header, info-level lines at the display frequency and
// for lines without a leaving column, nothing when progress display is off; the objective shown
// with its constant; the deviation report and the measures of the values behind it.
#include <limits>

#include "runtime/runtime_test_util.hpp"
#include "engine_probe.hpp"
#include "factory/base_factory.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_iteration_log_test {

namespace {

class UlmoIterationLog : public rt_test::root_fixture {};

TEST_F(UlmoIterationLog, LinesFollowDisplayFrequencyAndProgressSwitch) {
  log().set_console_output_level(zr::logs::level_type::info);
  auto storage = ulmo_test::load_shared("lp/share2b.mps.gz");
  ASSERT_TRUE(storage);
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  for (bool dual : {false, true}) {
    const char* label = dual ? "dual-" : "prim-";
    size_t lines_at[3] = {0, 0, 0};
    int64_t iterations = 0;
    const int64_t freqs[3] = {1, 1000, 1};
    for (int k = 0; k < 3; ++k) {
      zr::ulmo::simplex_options o;
      o.dual = dual;
      o.display_frequency = freqs[k];
      o.show_progress = k != 2;
      rt_test::stdout_capture cap;
      const auto r = zr::ulmo::solve_lp(sp.problem, o);
      ASSERT_EQ(r.outcome, zr::ulmo::simplex_outcome::optimal);
      iterations = r.phase_one_iterations + r.phase_two_iterations;
      const auto lines = cap.lines();
      lines_at[k] = rt_test::count_containing(lines, label);
      EXPECT_EQ(rt_test::contains(lines, "| iteration |"), k != 2) << dual;
      // the deviation report after every phase, of either method
      EXPECT_TRUE(rt_test::contains(lines, "Primal infeasib (bounds)")) << "deviation report";
    }
    SCOPED_TRACE(label);
    EXPECT_GE(lines_at[0], static_cast<size_t>(iterations));  // every iteration at info level
    EXPECT_LT(lines_at[1], static_cast<size_t>(iterations));  // only the thousandths and the recomputes
    EXPECT_GT(lines_at[1], 0u);
    EXPECT_EQ(lines_at[2], 0u);
  }
}

// min x + 10 (the constant) with x >= 1: the phase-two lines show 11 at the optimum.
TEST_F(UlmoIterationLog, ObjectiveShownWithItsConstant) {
  log().set_console_output_level(zr::logs::level_type::info);
  zr::ulmo::lp_problem p;
  p.rows = 1;
  p.cols = 1;
  p.a = {1, 1, {0, 1}, {0}, {1.0}};
  p.cost = {1.0};
  p.col_lower = {-10.0};
  p.col_upper = {10.0};
  p.row_lower = {1.0};
  p.row_upper = {std::numeric_limits<double>::infinity()};
  p.objective_offset = 10.0;
  for (bool dual : {false, true}) {
    zr::ulmo::simplex_options o;
    o.dual = dual;
    o.display_frequency = 1;
    rt_test::stdout_capture cap;
    ASSERT_EQ(zr::ulmo::solve_lp(p, o).outcome, zr::ulmo::simplex_outcome::optimal);
    EXPECT_TRUE(rt_test::contains(cap.lines(), "11.000000000")) << dual;
  }
}

// x in [2, 5] at 3 below a row x <= 10 (its slack basic at -3 in [-10, inf)): every value strictly
// inside its bounds, so the largest bound violation is negative and their sum 0. The row residuals
// refuse a column listed twice; the deviation report has its five lines also without factors.
TEST_F(UlmoIterationLog, ValueMeasuresAndDeviationReport) {
  log().set_console_output_level(zr::logs::level_type::info);
  zr::ulmo::lp_problem p = zr::ulmo::engine_internal::probe_problem(1, 1);
  p.col_lower = {2.0};
  p.col_upper = {5.0};
  zr::ulmo::engine_internal::simplex_engine_probe e(p, zr::ulmo::simplex_options{});
  e.x()[0] = 3.0;
  e.x()[1] = -3.0;
  EXPECT_EQ(e.max_primal_infeasibility(), -1.0);
  EXPECT_EQ(e.sum_of_primal_infeasibilities(), 0.0);
  std::vector<double> r;
  ASSERT_TRUE(e.compute_primal_residuals(r, {}));
  EXPECT_EQ(r, std::vector<double>{0.0});
  ASSERT_TRUE(e.compute_primal_residuals(r, {0}));
  EXPECT_EQ(r, std::vector<double>{-3.0});
  rt_test::stdout_capture cap;
  EXPECT_FALSE(e.compute_primal_residuals(r, {1, 0, 1}));
  EXPECT_EQ(r, std::vector<double>{0.0});
  e.show_deviations_without_factors();
  const auto lines = cap.lines();
  EXPECT_TRUE(rt_test::contains(lines, "{ERROR}|[ulmo] All column indexes should be unique!"));
  for (const char* line : {"Current status            = ", "Primal infeasib (bounds)  = -1.0", "Primal residual           = ",
                           "Dual infeasib (reduced)   = ", "Dual residual             = "})
    EXPECT_TRUE(rt_test::contains(lines, line)) << line;
}

// The solver's names of columns: those of the storage, "var_<j>" beyond them.
TEST(UlmoNames, VariableNamesComeFromTheStorage) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_console_output_level", "error"}}));
  zr::ulmo::simplex_solver s;
  ASSERT_TRUE(s.init());
  auto storage = ulmo_test::load_shared("lp/cplex-lp/blend.lp");
  ASSERT_TRUE(storage);
  ASSERT_TRUE(s.load_from_storage(storage));
  EXPECT_EQ(std::string(s.get_variable_name(0).c_str()), std::string(storage->get_col_info(0).get_name().c_str()));
  const size_t n = storage->get_col_count();
  EXPECT_EQ(std::string(s.get_variable_name(n).c_str()), "var_" + std::to_string(n));
}

}  // namespace

}  // namespace ulmo_iteration_log_test
