// Pricing of the simplex: the choice among prices (ties, zero prices), the primal prices of
// the entering candidates, the dual prices of the basis positions, and their stale flag.
#include <set>
#include <vector>

#include "core/base_random.hpp"
#include "runtime/runtime_test_util.hpp"
#include "engine_probe.hpp"
#include "ulmo/simplex_prices.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_prices_test {

namespace {

using zr::ulmo::base_price;
using zr::ulmo::no_candidate;
using zr::ulmo::engine_internal::probe_problem;
using zr::ulmo::engine_internal::simplex_engine_probe;

// The indices a choice returns over many draws.
std::set<int64_t> choices(const std::vector<double>& prices, bool random) {
  base_price p;
  p.prices = prices;
  p.use_random_tie_break = random;
  p.seed(7);
  std::vector<int32_t> ties;
  std::set<int64_t> seen;
  for (int k = 0; k < 200; ++k) seen.insert(zr::ulmo::choose_best_price(p, ties));
  return seen;
}

TEST(UlmoPrices, ChoiceTiesAndZeroPrices) {
  const struct {
    const char* what;
    std::vector<double> prices;
    bool random;
    std::set<int64_t> expected;
  } cases[] = {
      {"equal largest, smallest index", {1, 1, 1, 1, 2, 1, 1, 2}, false, {4}},
      {"equal largest, either at random", {1, 1, 1, 1, 2, 1, 1, 2}, true, {4, 7}},
      {"no prices", {}, true, {no_candidate}},
      {"all zero", {0, 0, 0}, true, {no_candidate}},
      // ties are absolute: 3e-16 apart is a tie at any size
      {"absolute tie of small prices", {1e-3, 1e-3 + 3e-16, 0}, true, {0, 1}},
      {"apart by more than the tie", {0.5, 0.5 + 1e-15}, true, {1}},
      // a tiny price is still a candidate that improves the objective
      {"tiny positive price", {0, 1e-20}, false, {1}},
      {"tiny prices tie, zero ones do not", {0, 1e-20, 3e-16, 0}, true, {1, 2}},
  };
  for (const auto& c : cases) EXPECT_EQ(choices(c.prices, c.random), c.expected) << c.what;
}

// Ties are drawn by the framework's generator seeded with ulmo.simplex_random_seed: the choices
// follow an independent zr::random_generator given the same seed, draw for draw.
TEST(UlmoPrices, TiesAreDrawnByTheSeededFrameworkGenerator) {
  for (uint64_t seed : {0ULL, 25ULL, 1000000000ULL}) {
    base_price p;
    p.prices = {1, 1, 1, 1, 2, 1, 1, 2};
    p.seed(seed);
    zr::random_generator g;
    g.set_seed(static_cast<uint32_t>(seed));
    std::vector<int32_t> ties;
    for (int k = 0; k < 64; ++k) {
      const int64_t want = g.pick_vector_index(2) == 0 ? 4 : 7;
      ASSERT_EQ(zr::ulmo::choose_best_price(p, ties), want) << "seed " << seed << ", draw " << k;
    }
  }
}

class UlmoEnginePrices : public rt_test::root_fixture {};

// min -1e-8 x, 0 <= x <= 1e8, x <= 2e8: the optimum -1 at x = 1e8. The entering price of x is
// (1e-8)^2 / 2, below the tie tolerance: a choice that took it for zero stopped at x = 0.
TEST_F(UlmoEnginePrices, TinyPriceStillEnters) {
  zr::ulmo::lp_problem p;
  p.rows = 1;
  p.cols = 1;
  p.a.rows = 1;
  p.a.cols = 1;
  p.a.start = {0, 1};
  p.a.index = {0};
  p.a.value = {1.0};
  p.cost = {-1e-8};
  p.col_lower = {0.0};
  p.col_upper = {1e8};
  p.row_lower = {-std::numeric_limits<double>::infinity()};
  p.row_upper = {2e8};
  for (bool dual : {false, true}) {
    zr::ulmo::simplex_options o;
    o.dual = dual;
    o.singleton_columns = false;  // x would start at its upper bound
    const auto r = zr::ulmo::solve_lp(p, o);
    EXPECT_TRUE(ulmo_test::certificate_ok(p, r)) << dual;
    EXPECT_NEAR(r.objective, -1.0, 1e-9) << dual;
  }
}

TEST_F(UlmoEnginePrices, PrimalPricesOfCandidates) {
  const auto p = probe_problem(1, 3);
  zr::ulmo::simplex_options o;
  o.dual_tolerance = 1e-8;
  simplex_engine_probe e(p, o);
  // columns 0..2 at their lower bound 0; the slack (column 3) is basic
  e.d() = {-3.0, -1e-9, 2.0, 0.0};
  e.weight() = {9.0, 1.0, 1.0, 1.0};
  auto& pr = e.primal_prices().prices;
  pr.assign(4, 5.0);
  EXPECT_TRUE(e.update_entering_candidates({0, 1, 2}));
  EXPECT_DOUBLE_EQ(pr[0], 1.0);  // d^2 / w = 9 / 9
  EXPECT_EQ(pr[1], 0.0);         // |d| below the tolerance
  EXPECT_EQ(pr[2], 0.0);         // at its lower bound with d > 0: it cannot decrease
  pr[1] = 5.0;
  EXPECT_TRUE(e.update_entering_candidates({1, 2}));  // none is a candidate
  EXPECT_EQ(pr[1], 0.0);
  // a candidate with a zero weight
  log().set_console_output_level(zr::logs::level_type::info);
  e.weight()[0] = 0.0;
  rt_test::stdout_capture cap;
  EXPECT_FALSE(e.update_entering_candidates({0}));
  EXPECT_TRUE(rt_test::contains(cap.lines(), "All squared norms should be non-zero! (failed squared norms index = 0)"));
}

TEST_F(UlmoEnginePrices, StalePricesAreRecomputedBeforeTheChoice) {
  const auto p = probe_problem(1, 3);
  simplex_engine_probe e(p, zr::ulmo::simplex_options{});
  e.d() = {-1.0, -2.0, -3.0, 0.0};
  e.weight() = {1.0, 1.0, 1.0, 1.0};
  EXPECT_EQ(e.get_best_entering_column(), 2);  // stale from the start: all priced
  EXPECT_FALSE(e.primal_prices().stale);
  // a pivot touched column 0 only: the others keep their prices
  e.d()[0] = -10.0;
  e.d()[2] = -0.5;
  e.primal_recompute_at({0});
  EXPECT_EQ(e.get_best_entering_column(), 0);
  EXPECT_DOUBLE_EQ(e.primal_prices().prices[2], 9.0);
  // once stale, repricing one column waits for the full recomputation
  e.primal_prices().recompute();
  e.d()[1] = -20.0;
  e.primal_recompute_at({1});
  EXPECT_DOUBLE_EQ(e.primal_prices().prices[1], 4.0);
  EXPECT_EQ(e.get_best_entering_column(), 1);
  EXPECT_DOUBLE_EQ(e.primal_prices().prices[2], 0.25);
}

TEST_F(UlmoEnginePrices, DualPricesOfViolations) {
  const auto p = probe_problem(6, 1);
  zr::ulmo::simplex_options o;
  o.primal_tolerance = 1e-8;
  simplex_engine_probe e(p, o);
  // position i holds the slack of row i, bounds [-10, inf)
  const int32_t s0 = e.head()[0];
  ASSERT_EQ(e.lo()[s0], -10.0);
  e.beta().assign(6, 2.0);
  const struct {
    double value;
    bool linear;
    double price;
  } cases[] = {
      {-10.5, false, 0.125},  // violation 0.5 squared over 2
      {-10.5, true, 0.25},    // the violation itself over 2
      {-10.0 - 1e-9, false, 0.0},  // within the tolerance
      {-3.0, false, 0.0},     // inside its bounds
  };
  for (const auto& c : cases) {
    e.x()[s0] = c.value;
    e.opt().dual_price_linear = c.linear;
    e.dual_prices().recompute();
    e.get_best_leaving_row();
    EXPECT_DOUBLE_EQ(e.dual_prices().prices[0], c.price) << c.value << " " << c.linear;
  }
  // repricing listed positions
  e.opt().dual_price_linear = false;
  e.x()[s0] = -11.0;
  EXPECT_TRUE(e.dual_recompute_at({0}));
  EXPECT_DOUBLE_EQ(e.dual_prices().prices[0], 0.5);
  EXPECT_EQ(e.get_best_leaving_row(), 0);
  // a position listed twice reprices nothing
  log().set_console_output_level(zr::logs::level_type::info);
  e.x()[s0] = -12.0;
  rt_test::stdout_capture cap;
  EXPECT_FALSE(e.dual_recompute_at({3, 0, 3}));
  EXPECT_TRUE(rt_test::contains(cap.lines(), "All row indexes (size = 3) should be unique!"));
  EXPECT_DOUBLE_EQ(e.dual_prices().prices[0], 0.5);
  // a feasible basis has no leaving row
  e.x()[s0] = 0.0;
  EXPECT_TRUE(e.dual_recompute_at({0}));
  EXPECT_EQ(e.get_best_leaving_row(), no_candidate);
}

TEST_F(UlmoEnginePrices, DualDevexWeights) {
  const auto p = probe_problem(3, 1);
  zr::ulmo::simplex_options o;
  o.devex_reset_period = 2;
  simplex_engine_probe e(p, o);
  e.beta() = {8.0, 1.0, 1.0};
  const std::vector<double> col = {2.0, 1.0, 0.5};
  e.dual_devex_update(0, col, {0, 1, 2}, 2.0);
  // beta_i = max(beta_i, (alpha_i / alpha_r)^2 beta_r), beta_r = max(beta_r / alpha_r^2, 1)
  EXPECT_EQ(e.beta(), (std::vector<double>{2.0, 2.0, 1.0}));
  e.dual_devex_update(1, col, {0, 1, 2}, 1.0);
  EXPECT_EQ(e.beta(), (std::vector<double>{8.0, 2.0, 1.0}));
  e.dual_devex_update(1, col, {0, 1, 2}, 1.0);  // past the reset period: weights start again
  EXPECT_EQ(e.beta(), (std::vector<double>{1.0, 1.0, 1.0}));
}

}  // namespace

}  // namespace ulmo_prices_test
