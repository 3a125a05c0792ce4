// The primal ratio tests of the simplex: the Harris two-pass test of phase two (pivot filter,
// degenerate steps, no blocking row) and the breakpoint walk of phase one.
#include <cmath>
#include <string>
#include <vector>

#include "core/base_random.hpp"
#include "runtime/runtime_test_util.hpp"
#include "engine_probe.hpp"
#include "ulmo/storage_problem.hpp"
#include "ulmo_test_util.hpp"

namespace ulmo_ratio_tests_test {

namespace {

using zr::ulmo::engine_internal::probe_problem;
using zr::ulmo::engine_internal::simplex_engine_probe;

class UlmoRatioTests : public rt_test::root_fixture {};

// x_B moves by -dir * theta * alpha; the basic slacks have bounds [-10, inf) unless a case
// sets an upper one.
TEST_F(UlmoRatioTests, PhaseTwoHarrisTest) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double value, upper, alpha, room;
    int32_t leave;
    double theta;
  } cases[] = {
      // at its bound: the degenerate step becomes the ministep 0.01 * 1e-8 / 0.5
      {"degenerate blocking row", -10.0, inf, 0.5, 10.0, 0, 2e-10},
      {"blocks before the room", -9.0, inf, 0.5, 10.0, 0, 2.0},
      {"room first", 0.0, inf, 0.5, 10.0, -1, 10.0},
      {"nothing blocks an infinite room", 0.0, inf, -0.5, inf, -1, inf},
      // below the smallest acceptable pivot on fresh factors: round-off, it does not block
      {"pivot below the minimum on a fresh basis", -10.0 + 1e-6, inf, 5e-7, 10.0, -1, 10.0},
  };
  for (const auto& c : cases) {
    const auto p = probe_problem(1, 1);
    zr::ulmo::simplex_options o;
    o.primal_tolerance = 1e-8;
    o.min_acceptable_pivot = 1e-6;
    simplex_engine_probe e(p, o);
    const int32_t s = e.head()[0];
    e.x()[s] = c.value;
    e.up()[s] = c.upper;
    const auto st = e.primal_ratio_test({c.alpha}, 1.0, c.room);
    EXPECT_EQ(st.leave, c.leave) << c.what;
    if (std::isinf(c.theta)) EXPECT_TRUE(std::isinf(st.theta)) << c.what;
    else EXPECT_NEAR(st.theta, c.theta, 1e-12 * std::max(1.0, c.theta)) << c.what;
    EXPECT_FALSE(st.refactor) << c.what;
  }
}

TEST_F(UlmoRatioTests, EnteringColumnWithoutRoomIsReported) {
  log().set_console_output_level(zr::logs::level_type::info);
  const auto p = probe_problem(1, 1);
  simplex_engine_probe e(p, zr::ulmo::simplex_options{});
  for (int phase : {1, 2}) {
    rt_test::stdout_capture cap;
    if (phase == 1) e.primal_phase_one_ratio_test({0.5}, 1.0, 0.0, -1.0);
    else e.primal_ratio_test({0.5}, 1.0, 0.0);
    EXPECT_TRUE(rt_test::contains(cap.lines(), "Ratio for entering variable (0.000000) should be more than zero!"))
        << phase;
  }
}

// A spent clock ends the loop after a pivot, and only then: a pass without a pivot since the
// last look (a refactorization, a double check) goes on.
TEST_F(UlmoRatioTests, ASpentTimeLimitEndsTheLoopAfterAPivot) {
  zr::ulmo::simplex_options o;
  o.time_limit = 1.0;
  simplex_engine_probe e(probe_problem(1, 1), o);
  e.started_seconds_ago(2.0);
  for (int64_t k : {1, 5, 16, 17}) {
    e.set_iterations(k);
    zr::ulmo::simplex_outcome out = zr::ulmo::simplex_outcome::optimal;
    int64_t timed = k - 1;
    EXPECT_TRUE(e.limit_reached(out, timed)) << k;
    EXPECT_EQ(out, zr::ulmo::simplex_outcome::time_limit) << k;
    EXPECT_EQ(timed, k);
    out = zr::ulmo::simplex_outcome::optimal;
    EXPECT_FALSE(e.limit_reached(out, timed)) << k;
    EXPECT_EQ(out, zr::ulmo::simplex_outcome::optimal) << k;
  }
}

// The solver's generator (zr::random_generator seeded with ulmo.simplex_random_seed) breaks the
// ratio test's ties: two rows blocking at the same ratio with the same |alpha| give the recorded
// tie, then the chosen row, picked uniformly; the perturbation draws its factor 1 + U[0, 1) from
// a generator of the same seed.
TEST_F(UlmoRatioTests, TiesAndPerturbationDrawFromTheSeededGenerator) {
  for (uint64_t seed : {0ULL, 25ULL, 77ULL}) {
    SCOPED_TRACE(seed);
    zr::ulmo::simplex_options o;
    o.random_seed = seed;
    o.primal_tolerance = 1e-8;
    const auto p = probe_problem(2, 1);
    simplex_engine_probe e(p, o);
    zr::random_generator g;
    g.set_seed(static_cast<uint32_t>(seed));
    for (int k = 0; k < 64; ++k) {
      for (int r = 0; r < 2; ++r) e.x()[e.head()[r]] = -9.0;  // both 1 above their bound -10
      const auto st = e.primal_ratio_test({0.5, 0.5}, 1.0, 10.0);
      // pass two takes row 0 and records row 1 as its tie: the draw is over (1, 0)
      ASSERT_EQ(st.leave, g.pick_vector_index(2) == 0 ? 1 : 0) << "draw " << k;
    }
    // min -x over a box [0, 10]: its cost moves by -(1e-5 * f * 1 + 1e-7 * 1)
    simplex_engine_probe q(probe_problem(1, 1), o);
    zr::random_generator h;
    h.set_seed(static_cast<uint32_t>(seed));
    const double f = 1.0 + h.generate_double();
    q.perturb_by_bound_type();
    EXPECT_DOUBLE_EQ(q.cwork()[0], -1.0 - (1e-5 * f * 1.0 + 1e-7 * 1.0));
  }
}

// Phase one: each crossing lowers the slope |dq| by |alpha|; the walk leaves on the largest
// |alpha| among the crossings it passed.
TEST_F(UlmoRatioTests, PhaseOneWalk) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<double> value, upper, alpha;
    double dq;
    int32_t leave;
    double theta, bound;
  } cases[] = {
      // crossings |alpha| 0.3, 0.5, 0.4 at ratios 1, 2, 3: the slope 1 ends at the third
      {"largest pivot passed", {-9.7, -9.0, -8.8}, {inf, inf, inf}, {0.3, 0.5, 0.4}, -1.0, 1, 2.0, -10.0},
      // row 0 rises from below [-10, -9] into its box and out of it again: both crossings
      // raise the slope, and the slope 1.8 is spent before row 1 (|alpha| 2 at ratio 2.5)
      {"a row crossing its box counts twice", {-11.0, 0.0}, {-9.0, 5.0}, {-1.0, -2.0}, -1.8, 0, 1.0, -10.0},
      // falling from above [-10, -9]: it leaves where it comes into its box
      {"a row above its box", {-8.0}, {-9.0}, {1.0}, -5.0, 0, 1.0, -9.0},
  };
  for (const auto& c : cases) {
    const auto p = probe_problem(static_cast<int32_t>(c.value.size()), 1);
    zr::ulmo::simplex_options o;
    o.primal_tolerance = 1e-8;
    simplex_engine_probe e(p, o);
    for (size_t r = 0; r < c.value.size(); ++r) {
      const int32_t s = e.head()[r];
      e.lo()[s] = -10.0;
      e.x()[s] = c.value[r];
      e.up()[s] = c.upper[r];
    }
    const auto st = e.primal_phase_one_ratio_test(c.alpha, 1.0, 10.0, c.dq);
    EXPECT_EQ(st.leave, c.leave) << c.what;
    EXPECT_NEAR(st.theta, c.theta, 1e-7) << c.what;
    EXPECT_EQ(st.bound, c.bound) << c.what;
  }
}

// The two dual entering-column tests on one pivot row. Columns at their lower bound 0 (x0, x1 without
// an upper bound, x2 boxed in [0, 1]) enter on a negative entry at t = d_j / |alpha_j|:
// - "agree": the larger breakpoint lies beyond the Harris bound of the first one;
// - "small pivot": the first breakpoint's pivot 5e-5 is below 1e-4 but not below the minimum pivot
//   1e-6: the second test takes the larger pivot within 5 % of its ratio, the first keeps it;
// - "flip": x2 is passed by a flip, x1's pivot 1e-7 lies below the minimum pivot: both take the
//   flipped column instead.
TEST_F(UlmoRatioTests, DualEnteringColumnVariants) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<double> alpha, d;
    bool precise;
    int32_t first, second;
  } cases[] = {
      {"agree", {-1.0, -2.0, 0.0}, {1.0, 4.0, 0.0}, true, 0, 0},
      {"small pivot", {-1.0, -5e-5, 0.0}, {1.04, 5e-5, 0.0}, true, 1, 0},
      {"flip", {0.0, -1e-7, -0.5}, {0.0, 2e-7, 0.5}, false, 2, 2},
  };
  for (const auto& c : cases) {
    zr::ulmo::lp_problem p;
    p.rows = 1;
    p.cols = 3;
    p.a = {1, 3, {0, 1, 2, 3}, {0, 0, 0}, {1.0, 1.0, 1.0}};
    p.cost = {1.0, 1.0, 1.0};
    p.col_lower = {0.0, 0.0, 0.0};
    p.col_upper = {inf, inf, 1.0};
    p.row_lower = {-inf};
    p.row_upper = {10.0};
    zr::ulmo::simplex_options o;
    o.random_ties = false;
    o.min_acceptable_pivot = 1e-6;
    for (int variant : {1, 2}) {
      simplex_engine_probe e(p, o);
      for (int32_t j = 0; j < 3; ++j) e.d()[j] = c.d[j];
      e.set_pivot_row({c.alpha[0], c.alpha[1], c.alpha[2], 0.0});
      EXPECT_EQ(e.dual_entering(variant, 1.0, 10.0, c.precise), variant == 1 ? c.first : c.second)
          << c.what << " variant " << variant;
    }
  }
}

// share2b by the primal with Dantzig pricing, unscaled, refactorized at every
// pivot: a walk that counted one crossing of a row passing through its box stepped past the
// least sum of infeasibilities, and phase one went round without end.
TEST_F(UlmoRatioTests, PhaseOneWalkEndsOnShare2b) {
  auto storage = ulmo_test::load_shared("lp/share2b.mps.gz");
  ASSERT_TRUE(storage);
  zr::ulmo::storage_problem sp;
  std::string err;
  ASSERT_TRUE(zr::ulmo::build_problem(*storage, sp, err)) << err;
  double expected = 0.0;
  ASSERT_TRUE(ulmo_test::known_answer("lp/share2b.mps.gz", expected));
  zr::ulmo::simplex_options o;
  o.dual = false;
  o.pricing = o.feasibility_pricing = zr::ulmo::pricing_rule::dantzig;
  o.scaling = false;
  o.refactor_period = 1;
  o.iteration_limit = 20000;  // the model needs about a hundred
  const auto r = zr::ulmo::solve_lp(sp.problem, o);
  ASSERT_EQ(r.outcome, zr::ulmo::simplex_outcome::optimal);
  EXPECT_NEAR(zr::ulmo::storage_objective(sp, r), expected, 1e-6 * std::fabs(expected));
  EXPECT_TRUE(ulmo_test::certificate_ok(sp.problem, r));
}

}  // namespace

}  // namespace ulmo_ratio_tests_test
