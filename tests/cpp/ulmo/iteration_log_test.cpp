// The iteration table of the simplex: header, info-level lines at the display frequency and
// for lines without a leaving column, nothing when progress display is off.
#include "runtime/runtime_test_util.hpp"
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

}  // namespace

}  // namespace ulmo_iteration_log_test
