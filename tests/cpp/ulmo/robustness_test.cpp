// Settings that stress the simplex: every solve must end, and end at the known optimum.
#include <chrono>
#include <limits>

#include "runtime/runtime_test_util.hpp"
#include "factory/base_factory.hpp"
#include "ulmo/simplex_core.hpp"
#include "ulmo/singular_dump.hpp"
#include "framework/i_param_manager.hpp"
#include "ulmo/ulmo_algorithm.hpp"
#include "ulmo/ulmo_param.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_robustness_test {

namespace {

using namespace zr::ulmo;

// blend without scaling and with a fresh factorization at every iteration once
// flipped between the primal phases without end.
TEST(SimplexRobustness, RefactorEveryIterationEndsOnBlend) {
  auto storage = ulmo_test::load_shared("lp/cplex-lp/blend.lp");
  ASSERT_TRUE(storage);
  storage_problem sp;
  std::string err;
  ASSERT_TRUE(build_problem(*storage, sp, err)) << err;
  double expected = 0.0;
  ASSERT_TRUE(ulmo_test::known_answer("lp/cplex-lp/blend.lp", expected));
  for (bool dual : {false, true})
    for (pricing_rule rule : {pricing_rule::dantzig, pricing_rule::devex, pricing_rule::steepest_edge})
      for (lu_update upd : {lu_update::product_form, lu_update::forrest_tomlin}) {
        SCOPED_TRACE(::testing::Message() << (dual ? "dual" : "primal") << " rule " << int(rule) << " update " << int(upd));
        simplex_options opt;
        opt.dual = dual;
        opt.scaling = false;
        opt.refactor_period = 1;
        opt.feasibility_pricing = opt.pricing = rule;
        opt.update_rule = upd;
        opt.iteration_limit = 20000;
        opt.show_progress = false;
        const auto t0 = std::chrono::steady_clock::now();
        const auto res = solve_lp(sp.problem, opt);
        const double sec = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        EXPECT_LT(sec, 5.0);
        ASSERT_EQ(res.outcome, simplex_outcome::optimal)
            << "iterations " << res.phase_one_iterations << " + " << res.phase_two_iterations;
        EXPECT_NEAR(storage_objective(sp, res), expected, 1e-6 * std::max(1.0, std::fabs(expected)));
        EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, res));
      }
}

// min y s.t. 0.25 x + y = 1, x in [0, 10], y >= 0, with an LU that refuses pivots below 0.5:
// every basis holding x is singular, and x keeps coming back. The primal ends at the first
// basis that fails to factorize; the dual must give up after a few repairs (once it repaired
// over two thousand times).
TEST(SimplexRobustness, SingularBasisRepairsAreBounded) {
  lp_problem p;
  p.rows = 1;
  p.cols = 2;
  p.a.rows = 1;
  p.a.cols = 2;
  p.a.start = {0, 1, 2};
  p.a.index = {0, 0};
  p.a.value = {0.25, 1.0};
  p.cost = {0.0, 1.0};
  p.col_lower = {0.0, 0.0};
  p.col_upper = {10.0, std::numeric_limits<double>::infinity()};
  p.row_lower = p.row_upper = {1.0};
  for (bool dual : {false, true})
    for (lu_update upd : {lu_update::product_form, lu_update::forrest_tomlin, lu_update::middle_product_form})
      for (bool crash : {false, true}) {
        SCOPED_TRACE(::testing::Message() << (dual ? "dual" : "primal") << " update " << int(upd) << " crash " << crash);
        simplex_options opt;
        opt.dual = dual;
        opt.update_rule = upd;
        opt.initial_rule = crash ? initial_basis::triangular : initial_basis::none;
        opt.lu_singular_threshold = 0.5;
        opt.scaling = false;  // scaled, the cell 0.25 would pass
        opt.show_progress = false;
        const auto res = solve_lp(p, opt);
        EXPECT_LT(res.refactorizations, 200);
        // The primal repairs no basis; the dual gives up after its repairs: a failure either way.
        EXPECT_EQ(res.outcome, simplex_outcome::failure);
      }
}

class SimplexInput : public rt_test::root_fixture {};

// A problem whose vectors do not fit its sizes, or whose bounds cross, is refused with a line
// that says so (a short cost vector was read past its end).
TEST_F(SimplexInput, InconsistentProblemIsRefused) {
  lp_problem good;
  good.rows = 1;
  good.cols = 2;
  good.a.rows = 1;
  good.a.cols = 2;
  good.a.start = {0, 1, 2};
  good.a.index = {0, 0};
  good.a.value = {1.0, 2.0};
  good.cost = {1.0, 1.0};
  good.col_lower = {0.0, 0.0};
  good.col_upper = {4.0, 4.0};
  good.row_lower = {1.0};
  good.row_upper = {3.0};
  const char* sizes = "Initial dual model has invalid sizes! LP model: [rows=1; cols=2]; cells=2";
  const char* crossed = "Variable lower bounds should (";
  const struct {
    const char* what;
    void (*spoil)(lp_problem&);
    const char* message;
  } cases[] = {
      {"short cost vector", [](lp_problem& p) { p.cost.pop_back(); }, sizes},
      {"long column bounds", [](lp_problem& p) { p.col_upper.push_back(1.0); }, sizes},
      {"missing row border", [](lp_problem& p) { p.row_lower.clear(); }, sizes},
      {"cell outside the rows", [](lp_problem& p) { p.a.index[1] = 1; }, sizes},
      {"column starts past the cells", [](lp_problem& p) { p.a.start[2] = 3; }, sizes},
      {"crossed column bounds", [](lp_problem& p) { p.col_lower[1] = 5.0; }, crossed},
      {"crossed row borders", [](lp_problem& p) { p.row_lower[0] = 4.0; }, crossed},
  };
  log().set_console_output_level(zr::logs::level_type::error);
  for (const auto& c : cases) {
    lp_problem p = good;
    c.spoil(p);
    rt_test::stdout_capture cap;
    const auto r = solve_lp(p, simplex_options{});
    EXPECT_EQ(r.outcome, simplex_outcome::failure) << c.what;
    EXPECT_TRUE(rt_test::contains(cap.lines(), c.message)) << c.what;
  }
  EXPECT_EQ(solve_lp(good, simplex_options{}).outcome, simplex_outcome::optimal);
}

std::vector<std::string> dumps_in(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.path().filename().string().rfind("singular_basis_dump_", 0) == 0) names.push_back(e.path().string());
  return names;
}

TEST(SingularDump, LandsInTheLogFolderUnderANewNameOncePerFlag) {
  const auto dir = ulmo_test::temp_dir() / "dump_logs";
  std::filesystem::remove_all(dir);
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"}, {"log_file_enable", "false"}, {"log_file_folder", dir.string()}}));
  EXPECT_EQ(singular_dump_folder(), dir.string());
  // Columns 0 and 1 are equal: the basis (0, 1) is singular.
  csc_matrix a{2, 3, {0, 2, 4, 5}, {0, 1, 0, 1, 1}, {1.0, 2.0, 1.0, 2.0, 0.5}};
  std::atomic<bool> once{false};
  const std::string first = write_singular_basis_dump(singular_dump_folder(), a, {0, 1}, once);
  ASSERT_FALSE(first.empty());
  EXPECT_TRUE(once.load());
  EXPECT_TRUE(write_singular_basis_dump(singular_dump_folder(), a, {0, 1}, once).empty());
  EXPECT_EQ(dumps_in(dir).size(), 1u);
  EXPECT_EQ(std::filesystem::path(first).parent_path(), dir);
  std::string text;
  ASSERT_TRUE(test_files::read_text(first, text));
  EXPECT_EQ(text, "# singular basis dump: n = 2 (square); format: row col value (0-based)\n"
                  "0 0 1\n1 0 2\n0 1 1\n1 1 2\n");
  // Another process-wide flag (as in a second process): a second file, the first one kept.
  std::atomic<bool> other{false};
  const std::string second = write_singular_basis_dump(singular_dump_folder(), a, {2, 0}, other);
  ASSERT_FALSE(second.empty());
  EXPECT_NE(second, first);
  EXPECT_EQ(dumps_in(dir).size(), 2u);
  std::string again;
  ASSERT_TRUE(test_files::read_text(first, again));
  EXPECT_EQ(again, text);
  // No log folder known (no service root): nothing is written and the flag stays unset.
  std::atomic<bool> none{false};
  EXPECT_TRUE(write_singular_basis_dump("", a, {0, 1}, none).empty());
  EXPECT_FALSE(none.load());
}

TEST(SimplexTolerances, ParametersReachTheSolverAndAreChecked) {
  zr::base_factory m;
  ASSERT_TRUE(m.init({{"c", "(no)"},
                      {"log_file_enable", "false"},
                      {"ulmo.primal_feasib_tolerance", "1e-7"},
                      {"ulmo.dual_feasib_tolerance", "2e-7"},
                      {"ulmo.drop_tolerance", "1e-12"},
                      {"ulmo.harris_tolerance_ratio", "0.25"},
                      {"ulmo.min_acceptable_pivot", "1e-5"},
                      {"ulmo.ratio_test_zero_threshold", "1e-10"},
                      {"ulmo.lu_fact_singular_threshold", "1e-11"}}));
  EXPECT_TRUE(m.set_params({{"ulmo.lu_fact_pivot_threshold", "7"}}));  // above the maximum 1.0: clamped
  m.get_root()->param_manager()->set_double(zr::ulmo::pid::lu_fact_pivot_threshold, 7.0);  // the code's setter clamps
  simplex_solver probe;
  ASSERT_TRUE(probe.init());
  EXPECT_EQ(probe.options.primal_tolerance, 1e-7);
  EXPECT_EQ(probe.options.dual_tolerance, 2e-7);
  EXPECT_EQ(probe.options.drop_tolerance, 1e-12);
  EXPECT_EQ(probe.options.harris_ratio, 0.25);
  EXPECT_EQ(probe.options.min_acceptable_pivot, 1e-5);
  EXPECT_EQ(probe.options.ratio_test_zero, 1e-10);
  EXPECT_EQ(probe.options.lu_singular_threshold, 1e-11);
  EXPECT_EQ(probe.options.lu_pivot_threshold, 1.0);

  // The LU singular threshold decides whether a small pivot is accepted.
  csc_matrix a{2, 2, {0, 1, 2}, {0, 1}, {1e-3, 1.0}};
  lu_factor lu;
  EXPECT_TRUE(lu.factorize(a, {0, 1}));
  lu.pivot_tolerance = 1e-2;
  EXPECT_FALSE(lu.factorize(a, {0, 1}));
  EXPECT_EQ(lu.singular_positions, std::vector<int32_t>{0});

  // A tolerance outside its range (or not a number) is refused before any work.
  auto storage = ulmo_test::load_shared("lp/cplex-lp/blend.lp");
  ASSERT_TRUE(storage);
  storage_problem sp;
  std::string err;
  ASSERT_TRUE(build_problem(*storage, sp, err)) << err;
  for (double bad : {0.0, -1e-8, 2.0, std::nan("")}) {
    simplex_options opt;
    opt.show_progress = false;
    opt.primal_tolerance = bad;
    EXPECT_EQ(solve_lp(sp.problem, opt).outcome, simplex_outcome::failure) << bad;
  }
}

}  // namespace

}  // namespace ulmo_robustness_test
